// Baked models: the parts a model recipe renders to (meshes, pivots, height fields), kept
// beside the recipe (content/models/NAME.model beside NAME.json, see
// engine/core/baked_file.h) so that a level loads its models without generating them
// again: a height field and its mesh are most of a level's model work.
//
// Payload: the model's name, u32 part count, per part its name, parent, pivot, spin axis,
// vertices and indices, and a u8 that is 1 when a height field follows (its settings and
// corner heights). The input hash covers the recipe's text and kModelBakeVersion.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/baked_file.h"
#include "engine/core/log.h"
#include "engine/render/model_recipe.h"

namespace sky {

// Raise it whenever a recipe would parse into other parts (shapes, height fields, mirrors):
// every baked model then becomes stale and is generated again.
constexpr uint32_t kModelBakeVersion = 1;

uint64_t modelInputHash(std::string_view recipeText);
// The model in `path` when it was baked from inputs of `inputHash`; otherwise false, with
// `status` saying why and, for a damaged file, `detail` what is wrong with it.
bool loadBakedModel(const std::string& path, uint64_t inputHash, ModelData& out, BakeStatus& status,
                    std::string& detail);
std::string saveBakedModel(const std::string& path, uint64_t inputHash, const ModelData& model);

// loadModelRecipe through the baked file beside the recipe: read when it matches, otherwise
// parsed and (re)written, with a log line for a stale or damaged file. A recipe whose
// parse logs anything (a skipped shape, an unknown key) is not baked, so its messages
// keep showing on every load.
bool loadModelRecipeBaked(const std::string& path, ModelData& out, Log& log);

}  // namespace sky
