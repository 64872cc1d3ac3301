/*
 * Ties the names "BoxPanel" and "Box" to functions that add the matching component to an object
 * and apply its properties.
 */
#include "game/boxes/BoxComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPanel.h"

namespace lumbra {

void RegisterBoxComponents(engine::ComponentRegistry& registry) {
    registry.Register("BoxPanel", [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {});
        object.AddComponent<BoxPanel>();
    });
    registry.Register("Box", [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {"speed"});
        auto& box = object.AddComponent<Box>();
        // The component's current speed is passed as the fallback, so a template without "speed"
        // keeps the default set in Box.
        box.speed = engine::property::Read<float>(properties, "speed", box.speed);
    });
}

}  // namespace lumbra
