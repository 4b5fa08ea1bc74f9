/*
 * Turns GLSL source into a linked GL program and owns its id until destruction or reassignment.
 * buildProgram compiles both stages, then links them, throwing with the driver's log when a step
 * fails. The set overloads look the uniform up by name on each call and write to the program
 * currently bound, so use() has to come first.
 */
#include "platform/render/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace md::gl {

namespace {
std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL reports 0 when there is no log; one zeroed char still makes text.data() a valid empty
  // string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

GLuint compile(const char* name, GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  // GL joins the two strings in order. The prelude goes first because #version must precede the
  // rest of the shader.
  const char* parts[] = {kShaderPrelude, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = shaderLog(s);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader '") + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return s;
}
}  // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(p, length, nullptr, text.data());
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + text.data());
  }
  return p;
}

Program::Program(const char* name, const char* vertexSource, const char* fragmentSource)
    : id_(buildProgram(name, vertexSource, fragmentSource)) {}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = other.id_;
    // Zeroing the source leaves its destructor nothing to delete, so the id keeps a single owner.
    other.id_ = 0;
  }
  return *this;
}

// GL_FALSE means no transpose: glm already stores matrices column by column, as GL reads them.
void Program::set(const char* uniform, const glm::mat4& m) const { glUniformMatrix4fv(at(uniform), 1, GL_FALSE, glm::value_ptr(m)); }
void Program::set(const char* uniform, const Vec3& v) const { glUniform3f(at(uniform), v.x, v.y, v.z); }
void Program::set(const char* uniform, const Vec2& v) const { glUniform2f(at(uniform), v.x, v.y); }
void Program::set(const char* uniform, float v) const { glUniform1f(at(uniform), v); }
void Program::set(const char* uniform, int v) const { glUniform1i(at(uniform), v); }

}  // namespace md::gl
