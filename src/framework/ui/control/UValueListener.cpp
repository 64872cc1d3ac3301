/*
 * Hooks the input field and the scroll rect of one object, when present, and passes their changes
 * to this component's own actions. Both may be present, and each is handled independently.
 */
#include "framework/ui/control/UValueListener.h"

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace Vrel {

UValueListener& UValueListener::Get(engine::GameObject& pObject) {
    if (UValueListener* existing = pObject.GetComponent<UValueListener>()) {
        return *existing;
    }
    return pObject.AddComponent<UValueListener>();
}

// The widgets are looked up only here, so one added to the object later is not forwarded.
void UValueListener::Awake() {
    mField = GetGameObject().GetComponent<engine::InputField>();
    if (mField) {
        mFieldListener =
            mField->onValueChanged.AddListener([this](const std::string& pText) { strChanged(pText); });
    }
    mScroll = GetGameObject().GetComponent<engine::ScrollRect>();
    if (mScroll) {
        mScrollListener =
            mScroll->onValueChanged.AddListener([this](engine::Vec2 pValue) { vec2Changed(pValue); });
    }
}

void UValueListener::OnDestroy() {
    // With the whole object going, its widgets go too; otherwise they stay, unhooked.
    if (!GetGameObject().IsDestroying()) {
        // The stored pointer is used only if the object still has that same widget, as it may have
        // been removed alone. The listener must go because its lambda holds this component's
        // address.
        if (mField && GetGameObject().GetComponent<engine::InputField>() == mField) {
            mField->onValueChanged.RemoveListener(mFieldListener);
        }
        if (mScroll && GetGameObject().GetComponent<engine::ScrollRect>() == mScroll) {
            mScroll->onValueChanged.RemoveListener(mScrollListener);
        }
    }
    mField = nullptr;
    mScroll = nullptr;
}

}  // namespace Vrel
