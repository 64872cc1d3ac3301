/*
 * Fills the component registry with the game's own types, so that scenes and templates can create
 * them by name. Most types take no properties and go through RegisterPlain, which makes one
 * factory per class. Two types with a setting have factories of their own, and the box and lotto
 * groups are added by their own functions. Nothing is created here; the factories run later, when
 * an object naming the component is built.
 */
#include "game/GameComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PropertyReader.h"
#include "game/GameManager.h"
#include "game/ads/MoreCannonPanel.h"
#include "game/ads/MoreSpinPanel.h"
#include "game/audio/AudioController.h"
#include "game/boxes/BoxComponents.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/CannonResultPanel.h"
#include "game/cannon/Plane.h"
#include "game/levels/ArcadeBallPanel.h"
#include "game/levels/ArcadeCardPanel.h"
#include "game/levels/ArcadeCardStar.h"
#include "game/levels/LevelPanel.h"
#include "game/lotto/LottoComponents.h"
#include "game/lotto/LottoPanel.h"
#include "game/main/GuidePulse.h"
#include "game/main/SpreadCoin.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsFeel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/ui/ChangeScenePanel.h"
#include "game/ui/GameTips.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/TextSpacing.h"
#include "game/ui/UIManager.h"
#include "game/wheel/WheelPanel.h"

namespace lumbra {
namespace {

// The template builder names the component type and the place; CheckKeys names the property.
template <class T>
void RegisterPlain(engine::ComponentRegistry& registry, const char* name) {
    // The lambda captures nothing: the class is fixed by T, and the name serves only as the
    // registry key. The compiler can't check that the two belong together, so a mistyped name
    // shows up only when a template asks for it.
    registry.Register(name, [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {});
        object.AddComponent<T>();
    });
}

}  // namespace

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // RegisterSceneComponents looks for this name to tell whether the whole group is registered,
    // so keep it when changing the list.
    RegisterPlain<GameManager>(registry, "GameManager");
    // Inside this namespace the name means the class from game/ui/UIManager.h, not the framework's
    // window module Vrel::UIManager.
    RegisterPlain<UIManager>(registry, "UIManager");
    RegisterPlain<MainPanel>(registry, "MainPanel");
    RegisterPlain<LoadingPanel>(registry, "LoadingPanel");
    RegisterPlain<SettingPanel>(registry, "SettingPanel");
    RegisterPlain<ChangeScenePanel>(registry, "ChangeScenePanel");
    RegisterPlain<AudioController>(registry, "AudioController");
    RegisterPlain<SlotsPanel>(registry, "SlotsPanel");
    RegisterPlain<SlotsManager>(registry, "SlotsManager");
    RegisterPlain<Reel>(registry, "Reel");
    RegisterPlain<SlotsFeel>(registry, "SlotsFeel");
    RegisterPlain<Cell>(registry, "Cell");
    RegisterPlain<SpreadCoin>(registry, "SpreadCoin");
    RegisterPlain<GuidePulse>(registry, "GuidePulse");
    RegisterBoxComponents(registry);
    RegisterPlain<WheelPanel>(registry, "WheelPanel");
    RegisterPlain<CannonPanel>(registry, "CannonPanel");
    RegisterPlain<CannonResultPanel>(registry, "CannonResultPanel");
    RegisterPlain<MoreSpinPanel>(registry, "MoreSpinPanel");
    RegisterPlain<MoreCannonPanel>(registry, "MoreCannonPanel");
    RegisterPlain<Plane>(registry, "Plane");
    RegisterPlain<Cannon>(registry, "Cannon");
    RegisterPlain<LevelPanel>(registry, "LevelPanel");
    RegisterPlain<ArcadeCardPanel>(registry, "ArcadeCardPanel");
    RegisterPlain<ArcadeBallPanel>(registry, "ArcadeBallPanel");
    RegisterPlain<ArcadeCardStar>(registry, "ArcadeCardStar");
    RegisterPlain<LottoPanel>(registry, "LottoPanel");
    RegisterLottoWinComponents(registry);
    registry.Register("GameTips", [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {"showTime"});
        auto& tips = object.AddComponent<GameTips>();
        // The component is added first because its own initial showTime serves as the default: a
        // template without the key keeps that value, so the default is changed in GameTips.
        tips.showTime = engine::property::Read<int>(properties, "showTime", tips.showTime);
    });
    registry.Register("TextSpacing", [](engine::GameObject& object, const nlohmann::json& properties) {
        engine::property::CheckKeys(properties, {"_textSpacing"});
        // Here the default of 10 is set by the factory and replaces whatever the member starts
        // with. The right side of an assignment is evaluated first, so the property is read before
        // the component is added.
        object.AddComponent<TextSpacing>()._textSpacing =
            engine::property::Read<float>(properties, "_textSpacing", 10.0f);
    });
}

}  // namespace lumbra
