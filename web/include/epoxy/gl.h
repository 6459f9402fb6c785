// The browser build's stand-in for libepoxy: WebGL 2 through emscripten's OpenGL ES 3.0
// headers, with the two epoxy queries the engine asks.
#pragma once

#include <GLES3/gl3.h>
#include <string.h>

// After gl3.h, whose types it uses.
#include <GLES2/gl2ext.h>

// Cube maps are always seamless in OpenGL ES 3.0; enabling it is a harmless no-op there.
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif

// Version of the current context times ten: WebGL 2 is OpenGL ES 3.0.
static inline int epoxy_gl_version(void) {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major * 10 + minor;
}

// True when the current context offers `name` (emscripten lists WebGL's under "GL_" names).
static inline bool epoxy_has_gl_extension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* e = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i);
    if (e && strcmp(e, name) == 0) return true;
  }
  return false;
}
