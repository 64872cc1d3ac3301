#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    mInteractable = interactable;
    if (!interactable) {
        mPressed = false;
    }
    ApplyTint();
}

bool Button::IsInteractable() const {
    return mInteractable && CanvasGroup::InteractableAt(GetGameObject());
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
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnDisable() {
    mPressed = false;
    if (Graphic* graphic = GetGameObject().GetComponent<Graphic>()) {
        graphic->SetTint(kNormalTint);
    }
}

void Button::ApplyTint() {
    if (Graphic* graphic = GetGameObject().GetComponent<Graphic>()) {
        graphic->SetTint(!IsInteractable() ? kDisabledTint : mPressed ? kPressedTint : kNormalTint);
    }
}

}  // namespace engine
