/*
 * Keeps a map from panel number to screen and opens and closes the screens through it. Awake finds
 * the containers and masks, clones the template screens into the containers, registers what sits
 * there and hides the two upper levels; before that the map is empty and a Show does nothing. Show
 * and HideUIPanel first switch the screen, then let AfterShow or AfterHide bring the two masks in
 * line. Player-state changes go on to the main screen and are dropped while none is registered.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/lotto/LottoManager.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/MainPanel.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

// Returns a reference to the one static pointer, so Awake can set it and OnDestroy and the
// destructor can clear it through the same call.
UIManager*& CurrentUi() {
    static UIManager* current = nullptr;
    return current;
}

// For 12345, type 1 gives "123.45", type 2 "12,345" and any other type "12345".
std::string NumberText(std::int64_t number, int numberType) {
    if (numberType == 1) {
        return Utils::GetLongNumberByTwoPlaceOfDecimal(number, true);
    }
    if (numberType == 2) {
        return Utils::GetNumberByThousand(number);
    }
    return std::to_string(number);
}

// The manager and the text are held by reference across the waits, so both must outlive the roll.
// A value of 0 skips the loop and goes straight to the final UpdatePlayerData.
engine::Routine DoNumberEffect(UIManager& manager, engine::Text& text, std::int64_t start, std::int64_t value,
                               int numberType) {
    std::int64_t total = value < 0 ? -value : value;
    // Rounds total / 50 up, so a roll takes at most 50 steps: 130 gives a delta of 3, that is 43
    // steps of 3 and a last one of 1. The std::min below keeps that last step from passing the
    // target.
    const std::int64_t delta = (total + 49) / 50;
    const std::int64_t sign = value > 0 ? 1 : -1;
    // Up to 20 the delta is 1 and there are few steps, so each is held longer: 20 takes 20 waits
    // of 0.1 seconds, about 2 seconds. Larger values use the manager's own frame time.
    const double frameTime = total <= 20 ? 0.1 : manager.NumberEffectDeltaTime;
    std::int64_t shown = start;
    while (total > 0) {
        const std::int64_t step = std::min(delta, total);
        total -= step;
        shown += step * sign;
        text.SetText(NumberText(shown, numberType));
        co_await engine::WaitForSeconds{frameTime};
    }
    // Runs once the last number has had its wait, so the main screen is refreshed after the roll
    // and not during it.
    manager.UpdatePlayerData();
}

}  // namespace

// Clears the pointer only if it is still this manager's. When another one has taken over in its
// Awake, the end of the old one must not wipe the new entry.
UIManager::~UIManager() {
    if (CurrentUi() == this) {
        CurrentUi() = nullptr;
    }
}

UIManager* UIManager::Instance() {
    return CurrentUi();
}

// A missing child is logged and returned as nullptr, and start-up goes on; that is why the
// containers and masks are tested for null before use.
engine::GameObject* UIManager::Required(const char* name) {
    engine::GameObject* child = GetGameObject().Find(name);
    if (child == nullptr) {
        engine::Log::Error(std::string("UIManager: the scene has no \"") + name + "\" under \"" +
                           GetGameObject().Name() + "\"");
    }
    return child;
}

// The order matters: AddTemplatePanels copies the container pointers into its table, and
// InitPanels registers only what is already in the containers.
void UIManager::Awake() {
    CurrentUi() = this;
    BasePanelParent = Required("BasePanel");
    FirstLevelPanelParent = Required("FirstLevelPanel");
    SecondLevelPanelParent = Required("SecondLevelPanel");
    firstLevelMask = Required("FirstLevelMask");
    secondLevelMask = Required("SecondLevelMask");
    AddTemplatePanels();
    InitPanels();
}

void UIManager::OnDestroy() {
    if (CurrentUi() == this) {
        CurrentUi() = nullptr;
    }
}

void UIManager::AddTemplatePanels() {
    // Screens kept in templates of their own ("panels/<Name>") rather than in the scene, each with
    // the container it opens in; InitPanels registers and hides them with the rest.
    struct TemplatePanel {
        const char* name;
        engine::GameObject* container;
    };
    // The name serves both as the template's file name under "panels/" and as the clone's object
    // name. The panel number is not given here; it comes from the screen's own PanelType when
    // InitPanels registers it.
    const std::array<TemplatePanel, 15> panels{{{"WheelPanel", FirstLevelPanelParent},
                                                {"BoxPanel", FirstLevelPanelParent},
                                                {"CannonPanel", FirstLevelPanelParent},
                                                {"LevelPanel", FirstLevelPanelParent},
                                                {"LottoPanel", FirstLevelPanelParent},
                                                {"MoreSpinPanel", FirstLevelPanelParent},
                                                {"MoreCannonPanel", SecondLevelPanelParent},
                                                {"CannonResultPanel", SecondLevelPanelParent},
                                                {"ArcadeCardPanel", SecondLevelPanelParent},
                                                {"ArcadeBallPanel", SecondLevelPanelParent},
                                                {"WinPanel", SecondLevelPanelParent},
                                                {"AddressPanel", SecondLevelPanelParent},
                                                {"FilurePanel", SecondLevelPanelParent},
                                                {"WinnerPanel", SecondLevelPanelParent},
                                                {"LottoRewardPanel", SecondLevelPanelParent}}};
    engine::World& world = GetWorld();
    for (const TemplatePanel& panel : panels) {
        if (panel.container == nullptr) {
            continue;
        }
        // A broken template costs its own screen, which then is not registered, never the game.
        try {
            engine::GameObject& clone = world.Instantiate(
                world.Get<engine::Resources>().LoadTemplate(std::string("panels/") + panel.name),
                panel.container);
            clone.SetName(panel.name);
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("UIManager: the screen \"") + panel.name +
                               "\" is left out: " + error.what());
        }
    }
}

// Registers before hiding, and hides by switching the objects off directly, so no screen's Hide
// runs and neither music nor scaling changes. Children of the base container keep the active state
// they have in the scene.
void UIManager::InitPanels() {
    RegisterChildren(BasePanelParent);
    RegisterChildren(FirstLevelPanelParent);
    RegisterChildren(SecondLevelPanelParent);
    for (engine::GameObject* container : {FirstLevelPanelParent, SecondLevelPanelParent}) {
        if (container == nullptr) {
            continue;
        }
        for (const auto& child : container->Children()) {
            child->SetActive(false);
        }
    }
    for (engine::GameObject* mask : {firstLevelMask, secondLevelMask}) {
        if (mask != nullptr) {
            mask->SetActive(false);
        }
    }
    // Show would run the opening again on a screen that is already visible, so a loading screen
    // left active in the scene is not shown twice.
    if (!CheckPanelIsOpen(GamePanel::LoadingPanel)) {
        Show(GamePanel::LoadingPanel);
    }
}

// Looks at direct children only; a child without a screen component is passed over, though
// InitPanels still hides it in the two upper containers.
void UIManager::RegisterChildren(engine::GameObject* container) {
    if (container == nullptr) {
        return;
    }
    for (const auto& child : container->Children()) {
        if (auto* screen = child->GetComponent<UIPanelBase>()) {
            SetUIPanelDictionary(screen->PanelType(), *screen);
        }
    }
}

void UIManager::SetUIPanelDictionary(GamePanel panel, UIPanelBase& screen) {
    // emplace leaves an existing entry alone, so on a duplicate the first screen stays registered
    // and the second is reported by the exception.
    if (!GamePanelDic.emplace(panel, &screen).second) {
        throw std::logic_error("UIManager: a second screen (\"" + screen.GetGameObject().Name() +
                               "\") for panel number " + std::to_string(static_cast<int>(panel)));
    }
}

// Meant for screens added after InitPanels: the clone is registered here but not hidden. Nothing
// is caught, so a failed load or a duplicate panel number reaches the caller, while a template
// without a screen component is destroyed again and gives nullptr.
UIPanelBase* UIManager::AddUIPanel(const std::string& name) {
    auto& world = GetWorld();
    const auto& source = world.Get<engine::Resources>().LoadTemplate("panels/" + name);
    engine::GameObject& clone = world.Instantiate(source, FirstLevelPanelParent);
    clone.SetName(name);
    auto* screen = clone.GetComponent<UIPanelBase>();
    if (screen == nullptr) {
        engine::Log::Error("UIManager: the template \"panels/" + name + "\" has no screen component");
        world.Destroy(clone);
        return nullptr;
    }
    SetUIPanelDictionary(screen->PanelType(), *screen);
    return screen;
}

// An unregistered panel is ignored. A visible one is shown again, which replays its opening effect
// if it has one.
void UIManager::Show(GamePanel panel) {
    const auto found = GamePanelDic.find(panel);
    if (found == GamePanelDic.end()) {
        return;
    }
    found->second->Show();
    AfterShow(panel);
}

void UIManager::Show(GamePanel panel, const std::string& text) {
    const auto found = GamePanelDic.find(panel);
    // Unlike the overload without text, this one leaves a visible screen alone, so a second
    // message does not replace the first while that is still open.
    if (found == GamePanelDic.end() || found->second->IsVisible()) {
        return;
    }
    found->second->Show(text);
    AfterShow(panel);
}

void UIManager::HideUIPanel(GamePanel panel) {
    const auto found = GamePanelDic.find(panel);
    if (found != GamePanelDic.end()) {
        found->second->Hide();
        // Must follow Hide: AfterHide looks at which screens are still visible, and the closing
        // one would otherwise hold its own mask on.
        AfterHide();
    }
    if (panel == GamePanel::WheelPanel || panel == GamePanel::BoxPanel || panel == GamePanel::CannonPanel ||
        panel == GamePanel::LevelPanel) {
        GetWorld().Get<GameServices>().Audio().ChangeMusic("bg_slot");
    }
    // Undoes the width scaling the wheel opened with (GameManager::StartWheelGame), on every way out.
    if (panel == GamePanel::WheelPanel) {
        GetWorld().Get<engine::CanvasScaler>().SetExpand();
    }
}

// The list decides the level, not the container a screen sits in; a screen missing from it gets
// the first-level treatment in AfterShow.
bool UIManager::IsSecondLevel(GamePanel panel) const {
    return std::find(secondLevelPanel.begin(), secondLevelPanel.end(), panel) != secondLevelPanel.end();
}

// A second-level screen turns on its own mask and leaves the first as it is. Any other screen
// turns on the first mask unless it is one of the four exempt ones; NeedShowMask is not asked
// here, only when AfterHide decides whether the mask may go.
void UIManager::AfterShow(GamePanel panel) {
    if (IsSecondLevel(panel)) {
        if (secondLevelMask != nullptr) {
            secondLevelMask->SetActive(true);
        }
        return;
    }
    const bool exempt = panel == GamePanel::MainPanel || panel == GamePanel::SlotsPanel ||
                        panel == GamePanel::LoadingPanel || panel == GamePanel::ChangeScenePanel;
    if (firstLevelMask != nullptr && !firstLevelMask->ActiveSelf() && !exempt) {
        firstLevelMask->SetActive(true);
    }
}

// The match is a plain function pointer, so the lambdas passed in cannot capture; the manager is
// handed over as an argument instead.
bool UIManager::AnyVisible(bool (*match)(const UIManager&, GamePanel, const UIPanelBase&)) const {
    return std::any_of(GamePanelDic.begin(), GamePanelDic.end(), [&](const auto& entry) {
        return entry.second->IsVisible() && match(*this, entry.first, *entry.second);
    });
}

// Each mask is judged on its own. If a second-level screen closes over the open settings screen,
// the second mask goes off, but the first stays because SettingPanel answers true to NeedShowMask.
void UIManager::AfterHide() {
    const bool secondVisible = AnyVisible(
        [](const UIManager& self, GamePanel panel, const UIPanelBase&) { return self.IsSecondLevel(panel); });
    if (!secondVisible && secondLevelMask != nullptr) {
        secondLevelMask->SetActive(false);
    }
    if (firstLevelMask != nullptr && firstLevelMask->ActiveSelf()) {
        const bool keepMask = AnyVisible(
            [](const UIManager&, GamePanel, const UIPanelBase& screen) { return screen.NeedShowMask(); });
        if (!keepMask) {
            firstLevelMask->SetActive(false);
        }
    }
}

// Visible means the screen's own active flag, so a screen under an inactive parent still counts as
// open.
bool UIManager::CheckPanelIsOpen(GamePanel panel) const {
    return std::any_of(GamePanelDic.begin(), GamePanelDic.end(), [panel](const auto& entry) {
        return entry.second->PanelType() == panel && entry.second->IsVisible();
    });
}

MainPanel* UIManager::GetMainPanel() const {
    return GetPanel<MainPanel>(GamePanel::MainPanel);
}

void UIManager::StartGame() {
    PlayerEventController::LogEvent(GetWorld(), "game_start");
    GameData& data = GameData::Instance();
    // Organic users skip the win message altogether. Others ask for it with true when they are
    // returning players, and with false when they are new and the stored lotto reward is 1; a new
    // player with another stored value asks for nothing.
    if (!data.IsOrganicUser) {
        const int lottoReward = GetWorld().Get<GameServices>().Store().GetInt(LottoManager::kLottoRewardKey);
        LottoManager& lotto = GetWorld().Get<LottoManager>();
        if (!data.IsNewPlayer) {
            lotto.GetUserWinMessage(true);
        } else if (lottoReward == 1) {
            lotto.GetUserWinMessage(false);
        }
    }
    if (MainPanel* main = GetMainPanel()) {
        main->ShowOrganic();
        main->InitMainPanel();
        main->CheckLevelBtn();
        main->CheckLottoBtn();
        main->StartShowBanner();
        main->ShowGuide("spin", false);
    }
}

void UIManager::ChangeAssets(const std::string& name, std::int32_t oldValue, std::int32_t change) {
    if (MainPanel* main = GetMainPanel()) {
        main->ChangeAssets(name, oldValue, change);
    }
}

void UIManager::UpdatePlayerData() {
    if (MainPanel* main = GetMainPanel()) {
        main->UpdatePlayerData();
    }
}

void UIManager::CheckLevelBtn() {
    if (MainPanel* main = GetMainPanel()) {
        main->CheckLevelBtn();
    }
}

void UIManager::ShowGuide(const std::string& name, bool showMask) {
    if (MainPanel* main = GetMainPanel()) {
        main->ShowGuide(name, showMask);
    }
}

// The roll runs as a routine of this manager. The text ends at start + value, so a negative value
// counts down.
void UIManager::SetNumberIncreaseEffect(engine::Text& text, std::int64_t start, std::int64_t value,
                                        int numberType) {
    StartRoutine(DoNumberEffect(*this, text, start, value, numberType));
}

}  // namespace lumbra
