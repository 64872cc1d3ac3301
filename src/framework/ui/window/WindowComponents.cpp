/*
 * Registers, by the names templates use, the factories that put the window and control components
 * on a game object. It has to run before a template naming one of them is built. Each factory
 * checks the property keys first and then adds its component.
 */
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/resources/PropertyReader.h"
#include "engine/ui/UiComponents.h"
#include "framework/ui/control/RotateAnim.h"
#include "framework/ui/control/UEmptyGraphic.h"
#include "framework/ui/control/UScale.h"
#include "framework/ui/window/UCompBase.h"
#include "framework/ui/window/UIRoot.h"

namespace Vrel {

void RegisterWindowComponents(engine::World& pWorld) {
    engine::ComponentRegistry& registry = pWorld.Components();
    // Window templates are built of the standard widgets too; a program that registered them
    // (perhaps with its own additions) keeps its registrations.
    if (!registry.Contains("Image")) {
        engine::RegisterUiComponents(registry);
    }
    registry.Register("UCompBase", [](engine::GameObject& pObject, const nlohmann::json& pProperties) {
        // The empty list means a template may give this component no properties.
        engine::property::CheckKeys(pProperties, {});
        pObject.AddComponent<UCompBase>();
    });
    registry.Register("UScale", [](engine::GameObject& pObject, const nlohmann::json& pProperties) {
        engine::property::CheckKeys(pProperties, {});
        pObject.AddComponent<UScale>();
    });
    registry.Register("UEmptyGraphic", [](engine::GameObject& pObject, const nlohmann::json& pProperties) {
        engine::property::CheckKeys(pProperties, {});
        pObject.AddComponent<UEmptyGraphic>();
    });
    registry.Register("RotateAnim", [](engine::GameObject& pObject, const nlohmann::json& pProperties) {
        engine::property::CheckKeys(pProperties, {"speed"});
        // Without a "speed" key the value is 0.
        pObject.AddComponent<RotateAnim>().speed = engine::property::Read(pProperties, "speed", 0.0f);
    });
}

}  // namespace Vrel
