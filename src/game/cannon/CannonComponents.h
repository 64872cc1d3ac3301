#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace lumbra {

void RegisterCannonComponents(engine::ComponentRegistry& registry);

}  // namespace lumbra
