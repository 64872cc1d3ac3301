/*
 * Collects pointer reports and later turns them into press, drag, release and click calls on UI
 * handlers, and press and release calls on world objects. The public pointer methods only report
 * and queue; DeliverQueued replays the queue in order through Down, Move and Up, which share the
 * state of one current press. Handlers may destroy objects while this runs, so OnObjectDestroyed
 * clears the stored pointers, and later steps read those members again after each call.
 */
#include "engine/ui/PointerInput.h"

#include <cmath>
#include <utility>

#include "engine/core/World.h"
#include "engine/physics/ColliderPick.h"
#include "engine/ui/EventDispatch.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/TextInput.h"

namespace engine {
namespace {

// Counts the ancestors above node, 0 for a root; node must not be null.
std::size_t DepthOf(const GameObject* node) {
    std::size_t depth = 0;
    for (; node->Parent(); node = node->Parent()) {
        ++depth;
    }
    return depth;
}

// Whether `ui` is drawn over `object` without being part of it: not the object, not inside it, and
// later in draw order (an ancestor, or a subtree drawn before the object's, lies beneath it).
bool DrawnOver(const GameObject& ui, const GameObject& object) {
    const GameObject* a = &ui;
    const GameObject* b = &object;
    // The deeper chain is lifted until both stand at the same depth: with ui at depth 3 and object
    // at depth 5, only b climbs, by two steps.
    std::size_t depthA = DepthOf(a);
    std::size_t depthB = DepthOf(b);
    for (; depthA > depthB; --depthA) {
        a = a->Parent();
    }
    for (; depthB > depthA; --depthB) {
        b = b->Parent();
    }
    if (a == b) {
        return false;  // one holds the other: the object's own picture, or something beneath it
    }
    // Climbs both chains together until they are siblings, whose order then decides. Under
    // different roots the loop stops with both parents null, and the roots' own indexes are
    // compared.
    while (a->Parent() != b->Parent()) {
        a = a->Parent();
        b = b->Parent();
    }
    return a->SiblingIndex() > b->SiblingIndex();
}

}  // namespace

PointerInput::PointerInput(World& world) : mWorld(world) {
    // A fast drag reports many moves a frame; room for them up front keeps frames allocation-free.
    mQueue.reserve(64);
    mDelivering.reserve(64);
}

void PointerInput::PointerDown(Vec2 canvasPoint) {
    mWorld.ReportInput({InputKind::PointerDown, canvasPoint});
    mQueue.push_back({Kind::Down, canvasPoint});
}

void PointerInput::PointerMove(Vec2 canvasPoint) {
    mWorld.ReportInput({InputKind::PointerMove, canvasPoint});
    mQueue.push_back({Kind::Move, canvasPoint});
}

void PointerInput::PointerUp(Vec2 canvasPoint) {
    mWorld.ReportInput({InputKind::PointerUp, canvasPoint});
    mQueue.push_back({Kind::Up, canvasPoint});
}

void PointerInput::DeliverQueued() {
    // Handlers may report more pointer events; they wait for the next delivery.
    mDelivering.swap(mQueue);
    for (const Queued& queued : mDelivering) {
        switch (queued.kind) {
            case Kind::Down:
                Down(queued.position);
                break;
            case Kind::Move:
                Move(queued.position);
                break;
            case Kind::Up:
                Up(queued.position);
                break;
        }
    }
    // Must be empty before the next swap hands it to mQueue, or old events would be delivered
    // again. Clearing keeps the capacity, so the two buffers are reused.
    mDelivering.clear();
}

template <class Handler, class Call>
void PointerInput::Send(GameObject* object, Call call) {
    if (!object) {
        return;
    }
    // Names the object being called for as long as the loop runs. If a handler destroys it,
    // OnObjectDestroyed sets mTargetGone, which Execute holds by reference and checks before each
    // step.
    mTarget = object;
    mTargetGone = false;
    Execute<Handler>(*object, mTargetGone, call);
    mTarget = nullptr;
}

void PointerInput::Down(Vec2 position) {
    if (mPressed) {
        Up(mEvent.position);  // a lost release: end the old press before the new one starts
    }
    mEvent = {};
    mEvent.position = position;
    mEvent.pressPosition = position;
    mEvent.eligibleForClick = true;
    mEvent.hit = RaycastTopmost(mWorld, position);
    mPressed = true;
    mWorld.Get<TextInput>().PointerPressed(mEvent.hit);
    GameObject* pressed = FindHandler<IPointerDownHandler>(mEvent.hit);
    // An object that only handles clicks still takes the press, so its click can fire.
    mEvent.pointerPress = pressed ? pressed : FindHandler<IPointerClickHandler>(mEvent.hit);
    // Looked up separately from the press, so a child can take the press while an ancestor takes
    // the drag.
    mEvent.pointerDrag = FindHandler<IDragHandler>(mEvent.hit);
    mWorldPress = PickCollider(mWorld, position);
    mWorldEvent = {position, position, mEvent.hit && (!mWorldPress || DrawnOver(*mEvent.hit, *mWorldPress))};
    Send<IPointerDownHandler>(pressed, [this](IPointerDownHandler& h) { h.OnPointerDown(mEvent); });
    // Looked up only after the UI handler has run: if that destroyed the picked object,
    // mWorldPress is null and Send does nothing.
    Send<IWorldPointerDownHandler>(
        FindHandler<IWorldPointerDownHandler>(mWorldPress),
        [this](IWorldPointerDownHandler& h) { h.OnWorldPointerDown(mWorldEvent); });
}

void PointerInput::Move(Vec2 position) {
    // Updated before the early returns, so each delta covers a single step: x going 10, 12, 15
    // gives 2, then 3. The first drag call therefore carries only the latest step, not the whole
    // way from pressPosition.
    mEvent.delta = position - mEvent.position;
    mEvent.position = position;
    if (!mPressed || !mEvent.pointerDrag) {
        return;
    }
    if (!mEvent.dragging) {
        const Vec2 moved = position - mEvent.pressPosition;
        // Measured from the press point, not the previous move, so many small steps in one
        // direction still start a drag.
        if (std::hypot(moved.x, moved.y) < kDragThreshold) {
            return;
        }
        mEvent.dragging = true;
        Send<IBeginDragHandler>(mEvent.pointerDrag, [this](IBeginDragHandler& h) { h.OnBeginDrag(mEvent); });
        // When the drag belongs to another object than the press, the pressed one is released
        // early and loses its click. An object holding both keeps the press and can still be
        // clicked after the drag.
        if (mEvent.pointerPress != mEvent.pointerDrag) {
            Send<IPointerUpHandler>(mEvent.pointerPress,
                                    [this](IPointerUpHandler& h) { h.OnPointerUp(mEvent); });
            mEvent.pointerPress = nullptr;
            mEvent.eligibleForClick = false;
        }
    }
    Send<IDragHandler>(mEvent.pointerDrag, [this](IDragHandler& h) { h.OnDrag(mEvent); });
}

void PointerInput::Up(Vec2 position) {
    if (!mPressed) {
        return;
    }
    // A release away from the last known place counts as a move first, so a drag hears its final
    // position, or may even start here.
    if (position.x != mEvent.position.x || position.y != mEvent.position.y) {
        Move(position);
    }
    mEvent.delta = {};
    mEvent.hit = RaycastTopmost(mWorld, position);
    GameObject* released = FindHandler<IPointerClickHandler>(mEvent.hit);
    Send<IPointerUpHandler>(mEvent.pointerPress, [this](IPointerUpHandler& h) { h.OnPointerUp(mEvent); });
    // A click needs the release to find the same object that took the press. The comparison also
    // covers an OnPointerUp that destroyed that object: pointerPress is null by then, so the local
    // pointer is not used.
    if (mEvent.eligibleForClick && mEvent.pointerPress && released == mEvent.pointerPress) {
        Send<IPointerClickHandler>(released, [this](IPointerClickHandler& h) { h.OnPointerClick(mEvent); });
    }
    if (mEvent.dragging) {
        Send<IEndDragHandler>(mEvent.pointerDrag, [this](IEndDragHandler& h) { h.OnEndDrag(mEvent); });
    }
    mWorldEvent.position = position;
    // mWorldPress is emptied as it is read, before the handler runs, so one press gives at most
    // one world release.
    Send<IWorldPointerUpHandler>(FindHandler<IWorldPointerUpHandler>(std::exchange(mWorldPress, nullptr)),
                                 [this](IWorldPointerUpHandler& h) { h.OnWorldPointerUp(mWorldEvent); });
    mPressed = false;
    mEvent.pointerPress = nullptr;
    mEvent.pointerDrag = nullptr;
    mEvent.dragging = false;
    mEvent.eligibleForClick = false;
}

// Every stored pointer is checked, as one object can be the hit, the press and the drag target at
// once.
void PointerInput::OnObjectDestroyed(GameObject& object) {
    if (mTarget == &object) {
        mTargetGone = true;
    }
    if (mEvent.hit == &object) {
        mEvent.hit = nullptr;
    }
    if (mEvent.pointerPress == &object) {
        mEvent.pointerPress = nullptr;
    }
    if (mEvent.pointerDrag == &object) {
        mEvent.pointerDrag = nullptr;
    }
    if (mWorldPress == &object) {
        mWorldPress = nullptr;
    }
}

}  // namespace engine
