/*
 * Registers the four cannon components under the names by which templates refer to them.
 */
#include "game/cannon/CannonComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/CannonResultPanel.h"
#include "game/cannon/Plane.h"

namespace lumbra {
namespace {

// Suits a component that reads no properties, hence the empty key list. A type that gains a
// property needs its own registration that lists the key and reads it, as "Box" does for "speed".
template <class T>
void RegisterPlain(engine::ComponentRegistry& registry, const char* name) {
    registry.Register(name, [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {});
        object.AddComponent<T>();
    });
}

}  // namespace

void RegisterCannonComponents(engine::ComponentRegistry& registry) {
    RegisterPlain<CannonPanel>(registry, "CannonPanel");
    RegisterPlain<CannonResultPanel>(registry, "CannonResultPanel");
    RegisterPlain<Plane>(registry, "Plane");
    RegisterPlain<Cannon>(registry, "Cannon");
}

}  // namespace lumbra
