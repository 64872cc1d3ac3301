/*
 * Turns the down and up events of the object's UDownUpListener into repeated presses or a single
 * click. Down arms a frame counter, Update counts it down and fires, and Up decides from
 * mDelayOver which of the two callbacks ends the gesture. Timing is in Update calls, not seconds,
 * so it follows the frame rate.
 */
#include "framework/ui/control/UPressListener.h"

#include <algorithm>

#include "framework/ui/control/UDownUpListener.h"

namespace Vrel {

UPressListener::UPressListener(engine::GameObject& pOwner, int pGapFrames, int pDelayFrames)
    : Behaviour(pOwner), mGap(std::max(pGapFrames, 1)), mDelay(std::max(pDelayFrames, 0)) {}

// When the object already has a listener it keeps its own gap and delay, and the values passed
// here are ignored.
UPressListener& UPressListener::Get(engine::GameObject& pObject, int pGapFrames, int pDelayFrames) {
    if (UPressListener* existing = pObject.GetComponent<UPressListener>()) {
        return *existing;
    }
    return pObject.AddComponent<UPressListener>(pGapFrames, pDelayFrames);
}

void UPressListener::Awake() {
    mDownUp = &UDownUpListener::Get(GetGameObject(), 1);
    mDownUp->onDown += LuGameAction<engine::GameObject&, int>::From(this, &UPressListener::Down);
    mDownUp->onUp += LuGameAction<engine::GameObject&, int>::From(this, &UPressListener::Up);
}

void UPressListener::OnDestroy() {
    // With the whole object going, its down/up listener goes too; otherwise it stays, unhooked.
    if (mDownUp && !GetGameObject().IsDestroying() &&
        GetGameObject().GetComponent<UDownUpListener>() == mDownUp) {
        mDownUp->onDown -= LuGameAction<engine::GameObject&, int>::From(this, &UPressListener::Down);
        mDownUp->onUp -= LuGameAction<engine::GameObject&, int>::From(this, &UPressListener::Up);
    }
    mDownUp = nullptr;
}

void UPressListener::Down(const engine::GameObject&, const int&) {
    mCounter = mDelay;
    mDelayOver = false;
    mActive = true;
}

void UPressListener::Update() {
    if (!mActive) {
        return;
    }
    // With a delay of 3 and a gap of 2, onPress fires on the third Update after the press, then on
    // the fifth and the seventh. A delay of 0 acts like 1, firing on the first Update.
    if (--mCounter > 0) {
        return;
    }
    mDelayOver = true;
    mCounter = mGap;
    onPress(GetGameObject(), 1);
}

void UPressListener::Up(const engine::GameObject&, const int&) {
    if (!mActive) {
        return;
    }
    // Cleared before the callbacks, so a handler that reads isActive() sees false at the release
    // and true during the repeats.
    mActive = false;
    if (mDelayOver) {
        onPress(GetGameObject(), 1);
    } else {
        onClick(GetGameObject(), 1);
    }
}

}  // namespace Vrel
