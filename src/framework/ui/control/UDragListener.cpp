/*
 * Reports a drag's end, then a drop if the hit object is this one or its descendant.
 */
#include "framework/ui/control/UDragListener.h"

namespace Vrel {

void UDragListener::OnEndDrag(engine::PointerEventData& pEvent) {
    onEnd(pEvent);
    for (engine::GameObject* over = pEvent.hit; over; over = over->Parent()) {
        if (over == &GetGameObject()) {
            onDrop(pEvent);
            return;
        }
    }
}

}  // namespace Vrel
