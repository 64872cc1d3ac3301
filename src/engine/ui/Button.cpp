/*
 * Turns pointer events into a pressed state, a tint and a click. Press and release set mPressed
 * and then recompute the tint from it, mInteractable and the groups above. RefreshLinks keeps the
 * cached graphic and group chain in step with the world's structure version.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    mInteractable = interactable;
    if (!interactable) {
        // A press held while the button is switched off is dropped, so switching it on again does
        // not show the pressed tint.
        mPressed = false;
    }
    ApplyTint();
}

bool Button::IsInteractable() const {
    if (!mInteractable) {
        return false;
    }
    RefreshLinks();
    return CanvasGroup::InteractableIn(mGroups);
}

void Button::RefreshLinks() const {
    const std::uint64_t version = GetWorld().StructureVersion();
    if (mLinked && version == mLinkedVersion) {
        return;
    }
    mGraphic = GetGameObject().GetComponent<Graphic>();
    CanvasGroup::CollectChain(GetGameObject(), mGroups);
    mLinkedVersion = version;
    mLinked = true;
}

void Button::OnPointerDown(PointerEventData& /*event*/) {
    mPressed = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& /*event*/) {
    mPressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
    // Asked again here because the state may have changed since the press.
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnDisable() {
    mPressed = false;
    // Also called as the object is torn down: asked afresh, not from what was kept.
    if (Graphic* graphic = GetGameObject().GetComponent<Graphic>()) {
        graphic->SetTint(kNormalTint);
    }
}

void Button::ApplyTint() {
    RefreshLinks();
    if (mGraphic != nullptr) {
        // Disabled wins over pressed.
        mGraphic->SetTint(!IsInteractable() ? kDisabledTint : mPressed ? kPressedTint : kNormalTint);
    }
}

}  // namespace engine
