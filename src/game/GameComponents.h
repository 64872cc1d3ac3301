#pragma once

namespace engine {
class ComponentRegistry;
}

namespace lumbra {

// Lets scenes and templates name the game's components: "GameManager", "UIManager", "MainPanel",
// "LoadingPanel", "SettingPanel", "ChangeScenePanel", "AudioController", the slot machine's "SlotsPanel",
// "SlotsManager", "Reel" and "Cell", the particles' "SpreadCoin" and "GameTips" (with "showTime").
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace lumbra
