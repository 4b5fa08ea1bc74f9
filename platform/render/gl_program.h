// Small OpenGL helpers for the renderer: programs built from GLSL source with their logs in
// the error, and uniform lookups by name. Needs a current OpenGL 3.3 core
// (or ES 3.0) context.
#pragma once

#include "platform/render/gl.h"
#include <glm/mat4x4.hpp>
#include <string>

#include "platform/core/math.h"

namespace md::gl {

/// Compiles and links a program; throws std::runtime_error naming it, with the driver's log.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

/// A linked program and its uniforms by name.
class Program {
 public:
  Program() = default;
  Program(const char* name, const char* vertexSource, const char* fragmentSource);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  Program& operator=(Program&& other) noexcept;

  void use() const { glUseProgram(id_); }
  GLint at(const char* uniform) const { return glGetUniformLocation(id_, uniform); }
  void set(const char* uniform, const glm::mat4& m) const;
  void set(const char* uniform, const Vec3& v) const;
  void set(const char* uniform, const Vec2& v) const;
  void set(const char* uniform, float v) const;
  void set(const char* uniform, int v) const;

 private:
  GLuint id_ = 0;
};

}  // namespace md::gl
