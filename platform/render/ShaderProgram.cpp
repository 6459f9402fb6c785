/*
 * Builds a GL program entirely in the constructor: each body gets its version line and is
 * compiled, then both are linked. A failed step leaves program_ at 0 and the driver's log in
 * error_, so callers check ok() after construction. Later uniform lookups fill a cache by name.
 */
#include "platform/render/ShaderProgram.hpp"

#include "platform/render/ShaderCatalog.hpp"

namespace {

GLuint compileStage(GLenum stage, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing NUL, which the constructor trims off later.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error = (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const std::string& vertexBody,
                             const std::string& fragmentBody, bool es) {
  std::string why;
  GLuint vs = compileStage(GL_VERTEX_SHADER, ShaderCatalog::withVersion(vertexBody, es), why);
  // Skipped after a vertex failure, so why keeps that stage's log.
  GLuint fs =
      vs ? compileStage(GL_FRAGMENT_SHADER, ShaderCatalog::withVersion(fragmentBody, es), why) : 0;
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) {
      program_ = p;
    } else {
      GLint length = 0;
      glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
      std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
      glGetProgramInfoLog(p, length, nullptr, log.data());
      why = "link: " + log;
      glDeleteProgram(p);
    }
  }
  // A linked program no longer needs its shader objects; GL frees these once the program holding
  // them is deleted.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program_) {
    while (!why.empty() && (why.back() == '\n' || why.back() == '\0')) why.pop_back();
    error_ = "shader " + name + ": " + why;
  }
}

ShaderProgram::~ShaderProgram() {
  // Zero after abandon(), so no GL call follows a lost context.
  if (program_) glDeleteProgram(program_);
}

GLint ShaderProgram::uniform(const std::string& name) {
  if (!program_) return -1;
  // A missing name is cached as -1 too, so it is queried once.
  auto [it, added] = uniforms_.try_emplace(name, -1);
  if (added) it->second = glGetUniformLocation(program_, name.c_str());
  return it->second;
}
