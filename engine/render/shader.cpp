/*
 * Turns a pair of GLSL sources into a linked program owned by a ShaderProgram, with the GL context
 * current from build to destruction. Shader objects live only inside build(), and each failure
 * path logs the driver's text, frees what was created and yields null, so an existing object holds
 * a linked program.
 */
#include "engine/render/shader.h"

#include "engine/render/gl.h"

namespace sky {

namespace {
GLuint compile(GLenum stage, const char* source, const std::string& name, Log& log) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof(text) - 1, nullptr, text);
    log.error("render: shader \"" + name + "\" (" +
              (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::build(
    const std::string& name, const char* vertexSource, const char* fragmentSource,
    const std::vector<std::pair<unsigned, const char*>>& attributes, Log& log) {
  // Both stages compile before either is checked, so one run logs the errors of both.
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, log);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, log);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Bound locations take effect only at link time, so this must precede glLinkProgram.
  for (const auto& [location, attribute] : attributes)
    glBindAttribLocation(program, location, attribute);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetProgramInfoLog(program, sizeof(text) - 1, nullptr, text);
    log.error("render: shader \"" + name + "\" does not link: " + text);
    glDeleteProgram(program);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<ShaderProgram> result(new ShaderProgram());
  result->program_ = program;
  return result;
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::use() const { glUseProgram(program_); }

// Asks GL on every call; works without use(), though glUniform* calls need the program current.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace sky
