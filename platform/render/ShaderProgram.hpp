#pragma once
// One compiled and linked GLSL program with its uniform locations looked up once. Main thread
// only, with a current GL context.

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

class ShaderProgram {
 public:
  // Compiles both stages (bodies without a version line; `es` picks GLSL ES 3.0 over GL 3.3
  // core) and links them; on failure ok() is false and error() says why, naming `name`.
  ShaderProgram(const std::string& name, const std::string& vertexBody,
                const std::string& fragmentBody, bool es);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // True when the program linked.
  bool ok() const { return program_ != 0; }
  // The compile or link log of a failed program; empty otherwise.
  const std::string& error() const { return error_; }
  // The GL program name (0 when it failed).
  GLuint id() const { return program_; }
  // Location of uniform `name`; -1 when the program does not use it (setting -1 is a no-op).
  GLint uniform(const std::string& name);
  // Forgets the program without deleting it (its context is already gone).
  void abandon() { program_ = 0; }

 private:
  GLuint program_ = 0;
  std::string error_;
  std::unordered_map<std::string, GLint> uniforms_;
};
