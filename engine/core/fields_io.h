// Reading, writing and calling through a component's description (see fields.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace sky {

// A reference context whose assets come from an asset cache; contexts that read scene
// files, copy templates or print traces add how they name objects.
class AssetRefContext : public RefContext {
 public:
  explicit AssetRefContext(Assets& assets) : assets_(assets) {}
  std::shared_ptr<void> decodeAsset(const std::type_info& type, const std::string& name,
                                    std::string& error) override {
    return assets_.get(type, name, error);
  }
  std::string assetName(const void* asset) override { return assets_.nameOf(asset); }

 private:
  Assets& assets_;
};

// Every described field as one JSON object {name: value}.
Json readAllFields(Component& c, RefContext* ctx);
// The value of one field; nullopt when the component describes no such field.
std::optional<Json> readField(Component& c, std::string_view name, RefContext* ctx);
// Writes one field; returns an error text ("unknown field", or the codec's), empty on success.
std::string writeField(Component& c, std::string_view name, const Json& value, RefContext* ctx);
// Calls a described operation with a JSON array of arguments; error text or empty.
std::string callOperation(Component& c, std::string_view name, const Json& args, RefContext* ctx);
bool hasOperation(Component& c, std::string_view name);

}  // namespace sky
