/*
 * Defines the GL function pointers, null until loadGLFunctions() fills them from the shared list.
 */
#include "engine/render/gl.h"

namespace sky {

#define SKY_GL_DEFINE(type, name) type name = nullptr;
SKY_GL_FUNCTIONS(SKY_GL_DEFINE)
#undef SKY_GL_DEFINE

namespace {
bool gLoaded = false;
}

std::string loadGLFunctions(void* (*lookup)(const char*)) {
  std::string missing;
// A failed lookup leaves that pointer null but the rest are still loaded, so one call reports all
// missing names.
#define SKY_GL_LOAD(type, name)                 \
  name = reinterpret_cast<type>(lookup(#name)); \
  if (!name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
  SKY_GL_FUNCTIONS(SKY_GL_LOAD)
#undef SKY_GL_LOAD
  gLoaded = missing.empty();
  return missing;
}

bool glFunctionsLoaded() { return gLoaded; }

}  // namespace sky
