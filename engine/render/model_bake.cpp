/*
 * Keeps a generated model in a binary file, so that later loads can read it back instead of
 * generating it. loadModelRecipeBaked() hashes the recipe's text, tries loadBakedModel() with that
 * hash and otherwise parses the recipe, after which saveBakedModel() writes the result. The
 * payload carries no field names, so the writing and reading functions must handle the same values
 * in the same order and with the same types.
 */
#include "engine/render/model_bake.h"

#include "engine/core/content_file.h"
#include "engine/render/heightfield.h"

namespace sky {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'M', 'O', 'D', 'L', '1'};
constexpr size_t kMaxModelFileBytes = 64u << 20;
constexpr size_t kMaxRecipeBytes = 4u << 20;  // as loadModelRecipe
constexpr uint32_t kMaxParts = 4096;

void putField(BakedWriter& w, const HeightField& f) {
  const HeightFieldSettings& s = f.settings();
  w.put(s.seed);
  w.put(s.size);
  w.put(s.cells);
  w.put(s.landRadius);
  w.put(s.height);
  w.put(s.seaDepth);
  w.put(s.featureSize);
  w.put(s.octaves);
  w.put(s.colorJitter);
  w.put(s.flats);
  w.put(s.bands);
  w.put(f.heights());
}

std::shared_ptr<const HeightField> getField(BakedReader& r) {
  HeightFieldSettings s;
  std::vector<float> heights;
  r.get(s.seed);
  r.get(s.size);
  r.get(s.cells);
  r.get(s.landRadius);
  r.get(s.height);
  r.get(s.seaDepth);
  r.get(s.featureSize);
  r.get(s.octaves);
  r.get(s.colorJitter);
  r.get(s.flats);
  r.get(s.bands);
  r.get(heights);
  auto field = std::make_shared<HeightField>();
  // r.ok comes first, so heights from a failed read do not reach fromHeights(), which can also
  // refuse the settings and heights it is given.
  if (!r.ok || !HeightField::fromHeights(s, std::move(heights), *field)) return nullptr;
  return field;
}

}  // namespace

uint64_t modelInputHash(std::string_view recipeText) {
  // The version goes in beside the text, so that a file baked under another version does not pass
  // for current when its recipe is unchanged.
  return recipeInputHash(kMagic, kModelBakeVersion, recipeText);
}

std::string saveBakedModel(const std::string& path, uint64_t inputHash, const ModelData& model) {
  BakedWriter w;
  w.put(model.name);
  w.put(uint32_t(model.parts.size()));
  for (const ModelPart& p : model.parts) {
    w.put(p.name);
    w.put(p.parent);
    w.put(p.pivot);
    w.put(p.spinAxis);
    w.put(p.mesh.vertices);
    w.put(p.mesh.indices);
    // Tells the reader whether a height field follows; loadBakedModel() takes any value but 0 and
    // 1 as damage.
    w.put(uint8_t(p.heightField ? 1 : 0));
    if (p.heightField) putField(w, *p.heightField);
  }
  return writeBakedFile(path, kMagic, inputHash, w.out);
}

bool loadBakedModel(const std::string& path, uint64_t inputHash, ModelData& out, BakeStatus& status,
                    std::string& detail) {
  BakedFile file;
  status = readBakedFile(path, kMagic, inputHash, kMaxModelFileBytes, file, detail);
  if (status != BakeStatus::Read) return false;
  BakedReader r = file.payload();
  // Filled apart from `out`, which is assigned only after the checks, so a failed load leaves the
  // caller's model as it was.
  ModelData model;
  uint32_t parts = 0;
  r.get(model.name);
  r.get(parts);
  // The count comes from the file; without the cap a damaged one could make reserve() ask for a
  // huge block.
  if (parts > kMaxParts) r.ok = false;
  // Room first: a part's move may throw (glm's vectors), so growing would copy the meshes.
  if (r.ok) model.parts.reserve(parts);
  for (uint32_t i = 0; i < parts && r.ok; ++i) {
    ModelPart p;
    uint8_t hasField = 0;
    r.get(p.name);
    r.get(p.parent);
    r.get(p.pivot);
    r.get(p.spinAxis);
    r.get(p.mesh.vertices);
    r.get(p.mesh.indices);
    r.get(hasField);
    if (hasField == 1) {
      p.heightField = getField(r);
      if (!p.heightField) r.ok = false;
    } else if (hasField != 0) {
      r.ok = false;
    }
    // Mesh::upload() looks these indices up without a range check, so one beyond the part's
    // vertices has to be caught here.
    for (uint32_t index : p.mesh.indices)
      if (index >= p.mesh.vertices.size()) r.ok = false;
    model.parts.push_back(std::move(p));
  }
  if (!r.done() || model.parts.empty()) {
    status = BakeStatus::Damaged;
    detail = "its parts do not read back";
    return false;
  }
  out = std::move(model);
  return true;
}

bool loadModelRecipeBaked(const std::string& path, ModelData& out, Log& log) {
  std::string text;
  const std::string baked = bakedPathBeside(path, ".model");
  if (baked.empty() || !readContentFile(path, kMaxRecipeBytes, text).empty())
    return loadModelRecipe(path, out, log);  // it says what is wrong with the recipe
  const uint64_t hash = modelInputHash(text);
  BakeStatus status;
  std::string detail;
  if (loadBakedModel(baked, hash, out, status, detail)) return true;
  // Only damaged and stale files are reported; any other failed status goes on to parsing without
  // a message.
  if (status == BakeStatus::Damaged)
    log.error("render: " + baked + " is damaged (" + detail + "); generating the model anew");
  else if (status == BakeStatus::Stale)
    log.info("render: " + baked + " was baked from another recipe; generating the model anew");
  const size_t before = log.messages().size();
  if (!parseModelRecipe(text, path, out, log)) return false;
  if (log.messages().size() != before) return true;  // its messages keep showing: not baked
  // A failed save is just a warning, since `out` already holds the parsed model and the load has
  // succeeded.
  if (std::string e = saveBakedModel(baked, hash, out); !e.empty())
    log.warning("render: the model is not kept: " + e);
  else
    log.info("render: baked \"" + out.name + "\" into " + baked);
  return true;
}

}  // namespace sky
