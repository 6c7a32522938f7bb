// A linked GLSL 3.30 program. Built by the renderer, canvas and particle batch when they
// are created; compile and link errors go to the log with the program's name.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace sky {

class ShaderProgram {
 public:
  // `attributes`: (location, name) pairs bound before linking.
  static std::unique_ptr<ShaderProgram> build(
      const std::string& name, const char* vertexSource, const char* fragmentSource,
      const std::vector<std::pair<unsigned, const char*>>& attributes, Log& log);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const;
  int uniform(const char* name) const;  // -1 when the program has no such uniform
  unsigned id() const { return program_; }

 private:
  ShaderProgram() = default;
  unsigned program_ = 0;
};

}  // namespace sky
