/*
 * Plays a named transition and then opens the bonus screen that belongs to the name. OnAwake finds
 * the parts and ties the end of the animation to hiding the panel. Show starts the animation and
 * sets timers counted from the call: the game opens at 1.0 s and the background fades from 1.2 s
 * to 1.5 s. The text given to Show serves twice, as the animation's name and, through panel, as
 * the key OpenGame reads later.
 */
#include "game/ui/ChangeScenePanel.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"

namespace lumbra {

void ChangeScenePanel::OnAwake() {
    mTranslation = Part("translation");
    mBackground = Part("bg");
    if (mTranslation != nullptr) {
        mAnimation = mTranslation->GetComponent<engine::SkeletonAnimation>();
        if (mAnimation != nullptr) {
            mAnimation->AddCompleteListener([this](const std::string&) { HidePanel(); });
        }
    }
    if (mBackground != nullptr) {
        mBackgroundImage = mBackground->GetComponent<engine::Image>();
        if (mBackgroundImage != nullptr) {
            // Kept because the fade in Show changes the image's own alpha, so the authored value
            // could not be read back later.
            mBackgroundAlpha = mBackgroundImage->Alpha();
        }
    }
}

void ChangeScenePanel::Show(const std::string& text) {
    GetGameObject().SetActive(true);
    // Narrow screens shrink the animation evenly: a width of 360 gives 360 / 720 = 0.5 on both
    // axes.
    if (GameManager::ActualWidth < 720 && mTranslation != nullptr) {
        const float scale = static_cast<float>(GameManager::ActualWidth) / 720.0f;
        mTranslation->GetTransform().SetLocalScale({scale, scale, 1});
    }
    GetWorld().Get<GameServices>().Audio().PlaySound("translation", false);
    if (mBackground != nullptr) {
        mBackground->SetActive(true);
    }
    // The fade below leaves the background transparent; the next transition starts opaque again.
    if (mBackgroundImage != nullptr) {
        mBackgroundImage->SetAlpha(mBackgroundAlpha);
    }
    panel = text;
    // Drops timers left by an earlier Show, which could otherwise hide the panel or open a game in
    // the middle of this run.
    CancelInvoke();
    // A name without an animation still closes, after as long as the fade takes to finish.
    if (mAnimation == nullptr || !mAnimation->SetAnimation(text, false)) {
        Invoke([this] { HidePanel(); }, 1.5);
    }
    Invoke(
        [this] {
            if (mBackgroundImage != nullptr) {
                engine::Fade(GetWorld().Get<engine::TweenSystem>(), *mBackgroundImage, 0.0f, 0.3);
            }
        },
        1.2);
    // Comes 0.2 s before the fade starts, so the background still has its full alpha when the
    // screens change.
    Invoke([this] { OpenGame(); }, 1.0);
}

void ChangeScenePanel::OpenGame() {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // A name that matches none of the three opens no screen; the transition still plays and
    // closes.
    if (panel == "wheel") {
        manager->Show(GamePanel::WheelPanel);
    } else if (panel == "cannon") {
        manager->Show(GamePanel::CannonPanel);
    } else if (panel == "luckystars") {
        manager->Show(GamePanel::BoxPanel);
    }
}

}  // namespace lumbra
