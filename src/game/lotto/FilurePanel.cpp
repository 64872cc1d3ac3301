/*
 * Shows a panel whose background plays an opening animation and then an idle one, and hides it
 * when the close button is pressed.
 */
#include "game/lotto/FilurePanel.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "game/ui/OptionalParts.h"

namespace lumbra {

void FilurePanel::OnAwake() {
    SetShowScaleEffect(Part("Board"));
    mClose = Part("Board/Close");
    mBackground = Part("Board/Background");
}

void FilurePanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { HidePanel(); });
    }
}

void FilurePanel::Show() {
    UIPanelBase::Show();
    if (auto* animation = ComponentAt<engine::SkeletonAnimation>(mBackground)) {
        // Replaces whatever was playing, so each showing begins with the opening; the looping idle
        // is queued behind it.
        animation->SetAnimation("start", false);
        animation->AddAnimation("breath", true);
    }
}

}  // namespace lumbra
