#pragma once

namespace engine {
class ComponentRegistry;
}

namespace lumbra {

// The lucky boxes' component types ("BoxPanel", "Box") for the scene templates.
void RegisterBoxComponents(engine::ComponentRegistry& registry);

}  // namespace lumbra
