/*
 * Turns pointer clicks into single or double clicks by real time, so game time scaling does not
 * affect the gaps.
 */
#include "framework/ui/control/UClickListener.h"

#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"

namespace Vrel {
namespace {

struct ClickListeners {
    LuGameAction<> onEachClick;
};

}  // namespace

LuGameAction<>& UClickListener::onEachClick() {
    return engine::ProcessContext::Current().Get<ClickListeners>().onEachClick;
}

void UClickListener::OnPointerClick(engine::PointerEventData& /*pEvent*/) {
    const double now = GetWorld().GetClock().RealtimeSinceStartup();
    if (onDoubleClick) {
        // Clicks at 1.00 and 1.15 make a double click and reset the count, so one at 1.25 starts a
        // new pair.
        if (mClickCount == 0 || now - mLastClick > kDoubleGap) {
            mClickCount = 1;
        } else {
            mClickCount = 0;
            mLastClick = now;
            onDoubleClick(GetGameObject(), data);
            return;
        }
        mLastClick = now;
        return;
    }
    // The initial -1 lets the first click through.
    if (mLastClick >= 0 && now - mLastClick < kClickGap) {
        return;
    }
    mLastClick = now;
    onClick(GetGameObject(), data);
    onSingleClick();
    onEachClick()();
}

}  // namespace Vrel
