/*
 * Numbers the toggles under an object, takes over their callbacks and passes their changes on to
 * one group callback. A toggle's click or SelectFirst reaches OnToggle, which applies the menu
 * rule before reporting.
 */
#include "framework/ui/control/UToggleGroup.h"

#include "engine/core/GameObject.h"
#include "framework/ui/control/UToggle.h"

namespace Vrel {

void UToggleGroup::Init(Type pType, Callback pCallback) {
    mType = pType;
    mCallback = std::move(pCallback);
    mToggles.clear();
    for (const auto& child : GetGameObject().Children()) {
        if (UToggle* toggle = child->GetComponent<UToggle>()) {
            // Children without a toggle are not counted: if only the first and third child have
            // one, they get 0 and 1.
            toggle->index = static_cast<int>(mToggles.size());
            toggle->group = this;
            // This replaces any callback the toggle had before.
            toggle->Init(UToggle::Callback::From(this, &UToggleGroup::OnToggle));
            mToggles.push_back(toggle);
        }
    }
}

void UToggleGroup::SelectFirst() {
    if (!mToggles.empty()) {
        mToggles.front()->Set(true, true);
    }
}

void UToggleGroup::OnToggle(const int& pIndex, const bool& pIsOn) {
    if (mType == Type::Menu && pIsOn) {
        for (UToggle* toggle : mToggles) {
            if (toggle->index != pIndex) {
                // Sent without an event, or each switched-off toggle would come back into OnToggle
                // and be reported too.
                toggle->Set(false, false);
            }
        }
    }
    mCallback(pIndex, pIsOn);
}

}  // namespace Vrel
