#pragma once

namespace engine {
class ComponentRegistry;
class GameObject;
class World;
}  // namespace engine

namespace lumbra {

void RegisterCannonComponents(engine::ComponentRegistry& registry);

// Clones the cannon screens from their own templates ("panels/CannonPanel" under the first-level
// container, "panels/CannonResultPanel" under the second-level one), before the screen registry
// fills from the containers' children.
void AddCannonScreens(engine::World& world, engine::GameObject* firstLevel, engine::GameObject* secondLevel);

}  // namespace lumbra
