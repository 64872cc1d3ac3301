#include "game/cannon/CannonComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateError.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/CannonResultPanel.h"
#include "game/cannon/Plane.h"

namespace lumbra {
namespace {

template <class T>
void RegisterPlain(engine::ComponentRegistry& registry, const char* name) {
    registry.Register(name, [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {});
        object.AddComponent<T>();
    });
}

void AddScreen(engine::World& world, const char* path, engine::GameObject* container) {
    if (container == nullptr) {
        return;
    }
    try {
        world.Instantiate(world.Get<engine::Resources>().LoadTemplate(path), container);
    } catch (const engine::TemplateError& error) {
        // The rest of the game still runs; a cannon line then opens nothing.
        engine::Log::Error(std::string("the cannon screen is missing: ") + error.what());
    }
}

}  // namespace

void RegisterCannonComponents(engine::ComponentRegistry& registry) {
    RegisterPlain<CannonPanel>(registry, "CannonPanel");
    RegisterPlain<CannonResultPanel>(registry, "CannonResultPanel");
    RegisterPlain<Plane>(registry, "Plane");
    RegisterPlain<Cannon>(registry, "Cannon");
}

void AddCannonScreens(engine::World& world, engine::GameObject* firstLevel, engine::GameObject* secondLevel) {
    AddScreen(world, "panels/CannonPanel", firstLevel);
    AddScreen(world, "panels/CannonResultPanel", secondLevel);
}

}  // namespace lumbra
