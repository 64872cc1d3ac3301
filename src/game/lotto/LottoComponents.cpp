/*
 * Registers the prize panels and the avatar icon with the component registry, each under the name
 * of its class, so that an object description can ask for them by name.
 */
#include "game/lotto/LottoComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "game/lotto/AddressPanel.h"
#include "game/lotto/AvatarIcon.h"
#include "game/lotto/FilurePanel.h"
#include "game/lotto/LottoRewardPanel.h"
#include "game/lotto/WinPanel.h"
#include "game/lotto/WinnerPanel.h"

namespace lumbra {
namespace {

// Registers a factory for a component that takes no settings: the list of accepted keys is empty,
// and the properties are checked before the component is added. A component with properties of its
// own needs a separate registration that reads them.
template <class T>
void LottoComponentsPlain(engine::ComponentRegistry& registry, const char* name) {
    registry.Register(name, [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {});
        object.AddComponent<T>();
    });
}

}  // namespace

void RegisterLottoWinComponents(engine::ComponentRegistry& registry) {
    LottoComponentsPlain<WinPanel>(registry, "WinPanel");
    LottoComponentsPlain<AddressPanel>(registry, "AddressPanel");
    LottoComponentsPlain<FilurePanel>(registry, "FilurePanel");
    LottoComponentsPlain<WinnerPanel>(registry, "WinnerPanel");
    LottoComponentsPlain<LottoRewardPanel>(registry, "LottoRewardPanel");
    LottoComponentsPlain<AvatarIcon>(registry, "AvatarIcon");
}

}  // namespace lumbra
