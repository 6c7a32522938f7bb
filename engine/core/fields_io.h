// Reading, writing and calling through a component's description (see fields.h).
#pragma once

#include <functional>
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
// Writes every member of the JSON object `values` (field name: value), in the order the
// component describes its fields, so that a field which brings others with it (an
// Animator's controller and its parameters) goes first; names it does not describe are
// written last, in the object's order, once the earlier writes may have made them.
// `onError(name, error)` is called for each field that fails; `skip` is left out.
void writeFields(Component& c, const Json& values, RefContext* ctx,
                 const std::function<void(const std::string&, const std::string&)>& onError,
                 std::string_view skip = {});
// Calls a described operation with a JSON array of arguments; error text or empty.
// `result` receives the returned value; it is left as it was for an operation returning none.
std::string callOperation(Component& c, std::string_view name, const Json& args, RefContext* ctx,
                          Json* result = nullptr);
bool hasOperation(Component& c, std::string_view name);

}  // namespace sky
