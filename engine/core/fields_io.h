// Reading, writing and calling through a component's description (see fields.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace sky {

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
