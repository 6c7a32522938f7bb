// Registers the online-services components and class-wide fields with the engine.
#pragma once

namespace sky {
class ComponentRegistry;
// Also applies the GPGSIds settings from the environment.
void registerGameServices(ComponentRegistry& registry);
}  // namespace sky
