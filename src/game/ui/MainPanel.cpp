#include "game/ui/MainPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

engine::Text* TextAt(engine::GameObject* part) {
    return part != nullptr ? part->GetComponent<engine::Text>() : nullptr;
}

void SetActive(engine::GameObject* part, bool active) {
    if (part != nullptr) {
        part->SetActive(active);
    }
}

}  // namespace

void MainPanel::OnAwake() {
    coin = TextAt(Part("Coin/Value"));
    ticket = TextAt(Part("Ticket/Value"));
    spin = TextAt(Part("SpinTimes/Value"));
    SetActive(Part("LottoBtn"), false);
    SetActive(Part("LevelBtn"), false);
    SetActive(Part("Ticket"), false);
}

void MainPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(Part("Coin"), [this] { OpenUnlessSpinning(GamePanel::LevelPanel); });
    SetEventListener(Part("Ticket"), [this] { OpenUnlessSpinning(GamePanel::LottoPanel); });
    SetEventListener(Part("LevelBtn"), [this] { OpenUnlessSpinning(GamePanel::LevelPanel); });
    SetEventListener(Part("SettingBtn"), [this] { OpenUnlessSpinning(GamePanel::SettingPanel); });
    SetEventListener(Part("LottoBtn"), [this] { OpenUnlessSpinning(GamePanel::LottoPanel); });
}

void MainPanel::OpenUnlessSpinning(GamePanel panel) {
    // The slot machine is not built yet, so it is never running.
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(panel);
    }
}

void MainPanel::InitMainPanel() {
    UpdatePlayerData();
    SetActive(GetGameObject().Find("Coin/Effect"), false);
    SetActive(GetGameObject().Find("Ticket/Effect"), false);
    SetActive(GetGameObject().Find("Banner"), false);
}

void MainPanel::UpdatePlayerData() {
    const GameData& data = GameData::Instance();
    if (coin != nullptr) {
        coin->SetText(Utils::GetNumberByThousand(data.Coin.Value));
    }
    if (ticket != nullptr) {
        ticket->SetText(Utils::GetNumberByThousand(data.Ticket.Value));
    }
    if (spin != nullptr) {
        spin->SetText(std::to_string(data.SpinTimes.Value));
    }
}

void MainPanel::ShowOrganic() {
    SetActive(GetGameObject().Find("Ticket"), !GameData::Instance().IsOrganicUser);
}

void MainPanel::CheckLottoBtn() {
    GameData& data = GameData::Instance();
    if (data.IsOrganicUser) {
        return;
    }
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    if (store.GetInt("lottoBtn") == 1) {
        SetActive(GetGameObject().Find("LottoBtn"), true);
    } else if (data.Ticket.Value > 1) {
        SetActive(GetGameObject().Find("LottoBtn"), true);
        SetActive(GetGameObject().Find("LevelBtn"), false);
        ShowGuide("Lotto", true);
        store.SetInt("lottoBtn", 1);
    }
}

void MainPanel::CheckLevelBtn() {
    GameData& data = GameData::Instance();
    engine::KeyValueStore& store = GetWorld().Get<GameServices>().Store();
    if (store.GetInt("levelBtn") == 1) {
        SetActive(GetGameObject().Find("LevelBtn"), true);
        return;
    }
    const auto kind0 = data.ArcadeBallDic.find(0);
    if (kind0 != data.ArcadeBallDic.end() && kind0->second >= 2) {
        SetActive(GetGameObject().Find("LevelBtn"), true);
        SetActive(GetGameObject().Find("LottoBtn"), false);
        ShowGuide("Level", true);
        store.SetInt("levelBtn", 1);
        if (UIManager* manager = UIManager::Instance()) {
            manager->IsForceLevel = true;
        }
    }
}

void MainPanel::ShowGuide(const std::string& name, bool showMask) {
    engine::GameObject* mask = GetGameObject().Find("mask");
    if ((mask != nullptr && mask->ActiveSelf()) || (GameData::Instance().IsOrganicUser && name == "Lotto")) {
        return;
    }
    engine::GameObject* guides = GetGameObject().Find("Guides");
    if (showMask && guides != nullptr) {
        for (const auto& hint : guides->Children()) {
            hint->SetActive(false);
        }
    }
    if (guides != nullptr) {
        SetActive(guides->Find(name + "Finger"), true);
    }
    SetActive(mask, showMask);
}

void MainPanel::HideGuide(const std::string& name) {
    if (engine::GameObject* guides = GetGameObject().Find("Guides")) {
        SetActive(guides->Find(name + "Finger"), false);
    }
    SetActive(GetGameObject().Find("mask"), false);
}

void MainPanel::ChangeAssets(const std::string& name, std::int32_t start, std::int32_t value) {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return;
    }
    if (name == "3002" && coin != nullptr) {
        manager->SetNumberIncreaseEffect(*coin, start, value, 2);
    } else if (name == "3003" && ticket != nullptr) {
        manager->SetNumberIncreaseEffect(*ticket, start, value, 2);
    } else if (name == "spinTimesLeft" && spin != nullptr) {
        manager->SetNumberIncreaseEffect(*spin, start, value, 0);
    }
}

}  // namespace lumbra
