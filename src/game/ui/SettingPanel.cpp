#include "game/ui/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollRect.h"
#include "game/services/GameServices.h"

namespace lumbra {

void SettingPanel::OnAwake() {
    mMusic = Part("Music");
}

void SettingPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    SetEventListener(mMusic, [this] { ToggleMusic(); });
    SetEventListener(Part("Close"), [this] { HidePanel(); });
}

void SettingPanel::Show() {
    UIPanelBase::Show();
    ShowState(GetWorld().Get<GameServices>().Audio().AudioState());
    if (engine::GameObject* view = Part("Message/Scroll View")) {
        if (auto* scroll = view->GetComponent<engine::ScrollRect>()) {
            scroll->StopMovement();
            scroll->SetVerticalNormalizedPosition(1);
        }
    }
}

void SettingPanel::ShowState(int state) {
    if (mMusic == nullptr) {
        return;
    }
    if (engine::GameObject* on = mMusic->Find("On")) {
        on->SetActive(state == 0);
    }
    if (engine::GameObject* off = mMusic->Find("Off")) {
        off->SetActive(state != 0);
    }
}

void SettingPanel::ToggleMusic() {
    GameServices& services = GetWorld().Get<GameServices>();
    const int state = services.Audio().AudioState() == 0 ? 1 : 0;
    services.Store().SetInt("music", state);
    ShowState(state);
    services.Audio().SetAudioState(state);
}

}  // namespace lumbra
