// Procedural low-poly models from recipes (content/models/<name>.json).
//
// A recipe lists parts; each part is one mesh (its shapes merged) with its own origin, so
// parts that move on their own (rotors, legs, wings) can sit on their own scene objects.
//
//   { "name": "windmill",                        optional, defaults to the file name
//     "parts": [
//       { "name": "body",
//         "parent": "",                          optional: the part it hangs from
//         "pivot": [0, 0, 0],                    the part's origin in model space
//         "spinAxis": [0, 1, 0],                 optional: local axis a rotor spins around
//         "mirrorX": "leg_left",                 optional: also a copy mirrored in x, so named
//         "shapes": [
//           { "type": "box",                     box | cylinder | cone | sphere | wedge | disc
//             "size": [1, 1, 1],                 extents of the shape's box, scene units
//             "position": [0, 0, 0],             relative to the pivot
//             "rotation": [0, 0, 0],             Euler degrees: roll (z), then pitch (x), yaw (y)
//             "from": [..], "to": [..],          or: a limb between two points (replaces
//             "thickness": 0.1,                  position, rotation and size)
//             "color": "#rrggbb" or "#rrggbbaa" (or [r, g, b(, a)] in 0..1),
//             "edgeColor": ...,                  disc only: colour at the rim
//             "segments": 8, "rings": 5,         round shapes: facets around and pole to pole
//             "taper": 1,                        cylinder: top radius / bottom radius
//             "caps": true,                      cylinder, cone: close the ends
//             "mirrorX": false } ] },            also a copy mirrored in x within the part
//       { "name": "ground", "heightfield": { "seed": 7, ... } } ] }   see HeightFieldSettings
//
// Bad input is reported with the file, part and shape, and skipped; a recipe without one
// usable part fails and the caller shows fallbackModel() instead.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/heightfield.h"
#include "engine/render/mesh_data.h"

namespace sky {

struct ModelPart {
  std::string name;
  std::string parent;        // empty: hangs from the model's root
  glm::vec3 pivot{0.0f};     // origin in model space; a child's local offset is its pivot
                             // minus its parent's pivot
  glm::vec3 spinAxis{0.0f};  // zero for parts that do not spin
  MeshData mesh;             // around the pivot
  std::shared_ptr<const HeightField> heightField;  // set for height-field parts
};

struct ModelData {
  std::string name;
  std::vector<ModelPart> parts;

  const ModelPart* part(std::string_view partName) const;
  // Every part at its pivot, as one mesh (colliders, navigation, thumbnails).
  MeshData merged() const;
  size_t triangleCount() const;
};

// Parses a recipe's text. `source` (the file name) heads every message. Returns false, with
// the reason logged, when no usable part remains.
bool parseModelRecipe(std::string_view text, const std::string& source, ModelData& out, Log& log);
// Reads and parses content/models/<file>.json style paths.
bool loadModelRecipe(const std::string& path, ModelData& out, Log& log);
// A magenta box of one part "body": the stand-in for a missing or broken model.
ModelData fallbackModel(const std::string& name);

}  // namespace sky
