/*
 * Gives the screens their shared show and hide, button binding, opening effect and advert
 * handling. On an advert screen Show starts a check that repeats every second and Hide stops it;
 * CheckADState then swaps the advert button and the loading indicator. A click goes through
 * ClickADBtn to the video and ends in OnVideoWatched or in another check.
 */
#include "game/ui/UIPanelBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "game/ads/ADManager.h"
#include "game/ui/UIManager.h"

namespace lumbra {

void UIPanelBase::Show() {
    GetGameObject().SetActive(true);
    if (PlayShowEffect()) {
        ShowPanelOpenEffect();
    }
    if (IsADPanel()) {
        // Showing a screen that is already open would otherwise leave two repeating checks, of
        // which Hide could cancel only the latest. The direct check covers the first second,
        // before the repeating one fires.
        CancelInvoke(mCheckAdInvoke);
        CheckADState();
        mCheckAdInvoke = InvokeRepeating([this] { CheckADState(); }, 1.0, 1.0);
    }
}

void UIPanelBase::Show(const std::string&) {
    Show();
}

void UIPanelBase::Hide() {
    GetGameObject().SetActive(false);
    if (IsADPanel()) {
        CancelInvoke(mCheckAdInvoke);
        mCheckAdInvoke = 0;
    }
}

bool UIPanelBase::IsVisible() const {
    return GetGameObject().ActiveSelf();
}

// Without a manager there are no masks to follow, so the screen just hides itself.
void UIPanelBase::HidePanel() {
    if (UIManager* manager = UIManager::Instance()) {
        manager->HideUIPanel(PanelType());
    } else {
        Hide();
    }
}

bool UIPanelBase::SetEventListener(engine::GameObject* button, std::function<void()> action) {
    engine::Button* control = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
    if (control == nullptr) {
        engine::Log::Error(PanelName() + ": no button to bind" +
                           (button != nullptr ? " on \"" + button->Name() + "\"" : std::string()));
        return false;
    }
    control->onClick.AddListener(std::move(action));
    return true;
}

void UIPanelBase::Update() {
    OnUpdate();
    if (IsADPanel() && mADLoading != nullptr && mADLoading->ActiveSelf()) {
        if (engine::GameObject* spinner = mADLoading->Find("Juhua")) {
            // Turns the indicator one degree per frame, so its speed follows the frame rate: a
            // full turn takes 6 seconds at 60 frames per second.
            spinner->GetTransform().SetLocalEulerAngles(spinner->GetTransform().LocalEulerAngles() +
                                                        engine::Vec3{0, 0, 1});
        }
    }
}

// A screen that overrides this must call it or bind the advert button itself.
void UIPanelBase::InitEventListener() {
    if (IsADPanel() && mADBtn != nullptr) {
        SetEventListener(mADBtn, [this] { ClickADBtn(); });
    }
}

void UIPanelBase::ShowPanelOpenEffect() {
    engine::GameObject& target = mShowScaleEffect != nullptr ? *mShowScaleEffect : GetGameObject();
    target.GetTransform().SetLocalScale({0, 0, 0});
    GetWorld().Get<engine::TweenSystem>().Scale(target, 1.0f, 0.5);
}

void UIPanelBase::ClickADBtn() {
    if (!IsADPanel() || mADBtn == nullptr) {
        return;
    }
    // The button goes before the video is asked for, so a second click cannot ask again.
    mADBtn->SetActive(false);
    if (auto* button = mADBtn->GetComponent<engine::Button>()) {
        button->SetInteractable(false);
    }
    const bool started =
        GetWorld().Get<ADManager>().PlayVideoAD(VideoPlacement(), WhileAlive([this](AdErrorCode code) {
                                                    if (code == AdErrorCode::None) {
                                                        OnVideoWatched();
                                                    } else {
                                                        CheckADState();
                                                    }
                                                }));
    if (!started) {
        CheckADState();
    }
}

// Button and indicator are never switched on together: the button needs a video ready, the
// indicator needs none ready. ShowADBtn false turns both off.
void UIPanelBase::CheckADState() {
    const bool available = GetWorld().Get<ADManager>().CanPlayVideo();
    if (mADBtn != nullptr) {
        const bool show = available && ShowADBtn;
        mADBtn->SetActive(show);
        if (auto* button = mADBtn->GetComponent<engine::Button>()) {
            button->SetInteractable(show);
        }
    }
    if (mADLoading != nullptr) {
        mADLoading->SetActive(!available && ShowADBtn);
    }
}

engine::GameObject* UIPanelBase::Part(std::string_view path) const {
    engine::GameObject* part = GetGameObject().Find(path);
    if (part == nullptr) {
        engine::Log::Error(PanelName() + ": the screen has no part \"" + std::string(path) + "\"");
    }
    return part;
}

}  // namespace lumbra
