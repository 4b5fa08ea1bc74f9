// The OpenGL the renderer draws with: desktop GL 3.3 core through libepoxy, or OpenGL ES 3.0
// (WebGL 2) in the web build. The shaders are written once; kShaderPrelude makes them either.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace md::gl {

/// Put before every shader source: the GLSL version and, for GLSL ES, default precisions.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

}  // namespace md::gl
