#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/LottoPanel.h"
#include "game/support/GameScene.h"
#include "game/support/ProbePanel.h"

namespace lumbra::testing {

// The real game with the lotto screen, on the virtual clock, against a scripted lotto service.
// The screens the lotto opens but does not own (win, no-win, winner list) are stood in for by
// probes where the scene has none.
class LottoScene : public GameScene {
  protected:
    static constexpr std::int64_t kDayMs = 86'400'000;
    static inline const std::string kUi = "Game/Canvas/UIManager/";
    static inline const std::string kPanel = "FirstLevelPanel/LottoPanel/";

    engine::World& BootLotto() {
        Boot();
        UIManager& ui = *UIManager::Instance();
        for (GamePanel panel : {GamePanel::WinPanel, GamePanel::FilurePanel, GamePanel::WinnerPanel}) {
            if (ui.GetPanel<UIPanelBase>(panel) == nullptr) {
                engine::GameObject& object = World->CreateObject("Probe", ui.SecondLevelPanelParent);
                object.SetActive(false);
                ui.SetUIPanelDictionary(panel, object.AddComponent<ProbePanel>(panel, true));
            }
        }
        return *World;
    }
    engine::World& RestartLotto(std::int64_t laterMs) {
        World.reset();
        GameData::ResetInstance();
        NowMs += laterMs;
        return BootLotto();
    }
    // Loaded, with the tickets given, the lotto screen opened, its opening effect over and every
    // answer it asked for in.
    void OpenLotto(std::int32_t tickets) {
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        GameData::Instance().Ticket.AddValue(tickets, ShowType::Nil);
        UIManager::Instance()->Show(GamePanel::LottoPanel);
        StepSeconds(0.6);
        ASSERT_TRUE(StepUntil([&] { return Panel().RunningTaskCount() == 0; }, 20));
    }
    bool ClickPanel(const std::string& path) { return engine::Click(*World, kUi + kPanel + path); }
    bool PanelVisible(const std::string& path) const { return Visible(kPanel + path); }
    std::string PanelText(const std::string& path) const { return TextOf(kPanel + path); }
    static std::string Slot(const char* group, int index) {
        return std::string("Logined/") + group + "/Lottos/Slot" + std::to_string(index) + "/";
    }
    bool BuyClickable(const char* group, int index) const {
        engine::GameObject* buy = Find(kPanel + Slot(group, index) + "get/Buy");
        return buy != nullptr && buy->GetComponent<engine::Button>()->Interactable();
    }
    LottoPanel& Panel() const { return *UIManager::Instance()->GetPanel<LottoPanel>(GamePanel::LottoPanel); }
    bool PanelOpen(GamePanel panel) const { return UIManager::Instance()->CheckPanelIsOpen(panel); }
    std::string Toast() const {
        engine::GameObject* tip = World->Find("MyCanvas/GameTip");
        if (tip == nullptr || !tip->ActiveSelf()) {
            return "";
        }
        return tip->Find("Value")->GetComponent<engine::Text>()->GetText();
    }
    static LottoActivity Activity(const char* name, std::int64_t begin, std::int64_t end) {
        LottoActivity activity;
        activity.Id = std::string(name) + "-id";
        activity.ActivityId = std::string(name) + "-activity";
        activity.Name = name;
        activity.BeginTime = begin;
        activity.EndTime = end;
        return activity;
    }
};

}  // namespace lumbra::testing
