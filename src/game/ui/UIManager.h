#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/data/PlayerPorts.h"
#include "game/ui/GamePanel.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Text;
}

namespace lumbra {

class MainPanel;

// The registry of the game's screens, by GamePanel number, with the three containers they sit in
// and the two dimming masks that follow what is shown. It is also where the player state shows its
// changes (the main screen's counters).
class UIManager : public engine::Behaviour, public IPlayerDisplay {
  public:
    static constexpr std::array<GamePanel, 8> secondLevelPanel{
        GamePanel::ArcadeBallPanel, GamePanel::ArcadeCardPanel, GamePanel::CannonResultPanel,
        GamePanel::MoreCannonPanel, GamePanel::WinnerPanel,     GamePanel::WinPanel,
        GamePanel::FilurePanel,     GamePanel::AddressPanel};

    using engine::Behaviour::Behaviour;
    ~UIManager() override;

    // The manager of the running scene, or nullptr.
    static UIManager* Instance();

    float NumberEffectDeltaTime = 0.02f;
    engine::GameObject* BasePanelParent = nullptr;
    engine::GameObject* FirstLevelPanelParent = nullptr;
    engine::GameObject* SecondLevelPanelParent = nullptr;
    engine::GameObject* firstLevelMask = nullptr;
    engine::GameObject* secondLevelMask = nullptr;
    std::map<GamePanel, UIPanelBase*> GamePanelDic;
    bool IsForceLevel = false;

    void Awake() override;
    void OnDestroy() override;

    void Show(GamePanel panel);
    void Show(GamePanel panel, const std::string& text);
    void HideUIPanel(GamePanel panel);
    template <class T>
    T* GetPanel(GamePanel panel) const {
        const auto found = GamePanelDic.find(panel);
        return found == GamePanelDic.end() ? nullptr : dynamic_cast<T*>(found->second);
    }
    MainPanel* GetMainPanel() const;
    bool CheckPanelIsOpen(GamePanel panel) const;
    // Throws std::logic_error when the number already has a screen.
    void SetUIPanelDictionary(GamePanel panel, UIPanelBase& screen);
    // Clones the template "panels/" + name under the first-level container and registers it.
    UIPanelBase* AddUIPanel(const std::string& name);

    // The start of play, once loading is over.
    void StartGame();

    // Player-state display.
    void ChangeAssets(const std::string& name, std::int32_t oldValue, std::int32_t change) override;
    void UpdatePlayerData() override;
    void CheckLevelBtn() override;
    void ShowGuide(const std::string& name, bool showMask) override;

    // Rolls the number on `text` from start by value; numberType 1 is money (cents), 2 groups
    // thousands, anything else is plain.
    void SetNumberIncreaseEffect(engine::Text& text, std::int64_t start, std::int64_t value, int numberType);

    bool IsSecondLevel(GamePanel panel) const;

  private:
    void AddTemplatePanels();
    void InitPanels();
    void RegisterChildren(engine::GameObject* container);
    void AfterShow(GamePanel panel);
    void AfterHide();
    bool AnyVisible(bool (*match)(const UIManager&, GamePanel, const UIPanelBase&)) const;
    engine::GameObject* Required(const char* name);
};

}  // namespace lumbra
