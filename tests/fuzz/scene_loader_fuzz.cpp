// Fuzzes the scene loader with a scene and its templates from one input: sections split at
// lines "----"; the first is the scene file, each later one a template file named T0, T1...
// (so "T0" in the scene or a template refers to the second section). Templates are read
// from a content folder of the fuzzer's own, as the game reads them.
//
// Checked on every input, besides "no crash, no hang, no sanitizer report":
//   - a refused scene says why, naming a file;
//   - a built scene activates and steps a frame.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"

namespace sky {

// One field of every kind a scene file can set, and an operation.
class FuzzThing : public Component {
  SKY_COMPONENT(FuzzThing)
 public:
  enum class Mode { A, B };
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string label;
  Vec3 offset{};
  Quat turn{};
  Mode mode = Mode::A;
  std::vector<float> weights;
  Ref<GameObject> target;
  Ref<GameObject> prefab;
  void describe(Fields& f) override {
    f.field("count", count);
    f.field("speed", speed);
    f.field("on", on);
    f.field("label", label);
    f.field("offset", offset);
    f.field("turn", turn);
    f.field("mode", mode);
    f.field("weights", weights);
    f.field("target", target);
    f.field("prefab", prefab);
    f.op("Spawn", this, &FuzzThing::Spawn);
  }
  void Spawn() {}
};

}  // namespace sky

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> sections(const std::string& text) {
  std::vector<std::string> out(1);
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line =
        text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line == "----" && out.size() < 8)
      out.emplace_back();
    else
      out.back() += line + "\n";
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

const std::string& contentDir() {
  static const std::string dir = [] {
    std::string d =
        std::filesystem::temp_directory_path() / ("skyswat-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(d + "/templates");
    std::ofstream(d + "/project.json")
        << R"({"layers": {"0": "Default", "8": "Ground"}, "tags": ["Player", "Enemy"]})";
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = sections(std::string(reinterpret_cast<const char*>(data), size));
  const std::string& dir = contentDir();
  for (int i = 0; i < 8; ++i)
    std::filesystem::remove(dir + "/templates/T" + std::to_string(i) + ".json");
  for (size_t i = 1; i < parts.size(); ++i)
    std::ofstream(dir + "/templates/T" + std::to_string(i - 1) + ".json", std::ios::binary)
        << parts[i];

  sky::Log log;
  sky::Engine engine{log};
  engine.registry.add<sky::FuzzThing>();
  sky::SceneLoader loader(engine, dir);
  check(loader.loadProject().empty());
  std::string error;
  auto scene = loader.buildFromText(parts[0], "fuzz.json", "fuzz", error);
  if (!scene) {
    check(!error.empty() && error.find(".json") != std::string::npos);
    return 0;
  }
  engine.switchScene(std::move(scene));
  engine.stepFrame(0.02);
  return 0;
}
