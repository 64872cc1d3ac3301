/*
 * Plays named animations that are no more than a length in seconds: it counts time and tells
 * listeners when an end is reached. Names are defined first; SetAnimation then starts one at once,
 * and AddAnimation queues one behind it. AnimationSystem calls Advance, which moves the time,
 * fires completions and takes the next entry from the queue. Listeners may change or destroy the
 * component during a completion, so Advance goes on only if FireComplete returns true.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// CurrentAnimation returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNone;

}  // namespace

SkeletonAnimation::SkeletonAnimation(GameObject& owner)
    : Component(owner), mSystem(owner.GetWorld().Get<AnimationSystem>()) {
    mSystem.Add(*this);
}

SkeletonAnimation::~SkeletonAnimation() {
    // Tells a FireComplete further up the stack that its object is gone.
    if (mDestroyedDuringDispatch) {
        *mDestroyedDuringDispatch = true;
    }
    mSystem.Remove(*this);
}

void SkeletonAnimation::DefineAnimation(std::string name, double seconds) {
    // Negative lengths and NaN become 0.
    seconds = seconds > 0 ? seconds : 0;
    const int existing = IndexOf(name);
    if (existing >= 0) {
        // Redefining in place keeps the index, by which the current animation and the queue refer
        // to the entry.
        mDefinitions[static_cast<std::size_t>(existing)].seconds = seconds;
    } else {
        mDefinitions.push_back({std::move(name), seconds});
    }
}

int SkeletonAnimation::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < mDefinitions.size(); ++i) {
        if (mDefinitions[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
    return IndexOf(name) >= 0;
}

// Gives -1 for an unknown name, since 0 is a valid length.
double SkeletonAnimation::Duration(std::string_view name) const {
    const int index = IndexOf(name);
    return index >= 0 ? mDefinitions[static_cast<std::size_t>(index)].seconds : -1;
}

bool SkeletonAnimation::SetAnimation(std::string_view name, bool loop) {
    const int index = IndexOf(name);
    // An unknown name leaves the current animation and the queue as they were.
    if (index < 0) {
        Log::Warning("SkeletonAnimation on \"" + GetGameObject().Name() + "\": no animation named \"" +
                     std::string(name) + "\"");
        return false;
    }
    mQueue.clear();
    // Counts even when the same animation is set again, so FireComplete can tell a restart from no
    // change.
    ++mChanges;
    Start(static_cast<std::size_t>(index), loop, 0);
    return true;
}

bool SkeletonAnimation::AddAnimation(std::string_view name, bool loop) {
    // With nothing playing there is no end to wait for, so the animation starts at once.
    if (mCurrent < 0) {
        return SetAnimation(name, loop);
    }
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("SkeletonAnimation on \"" + GetGameObject().Name() + "\": no animation named \"" +
                     std::string(name) + "\" to queue");
        return false;
    }
    // The change count stays as it is, so an entry queued by a listener is picked up by the
    // running Advance with the leftover time.
    mQueue.push_back({static_cast<std::size_t>(index), loop});
    return true;
}

void SkeletonAnimation::ClearAnimation() {
    mQueue.clear();
    ++mChanges;
    mCurrent = -1;
    mCurrentLoop = false;
    mCompleted = false;
    mTime = 0;
}

// The reference points into mDefinitions and can go stale when DefineAnimation adds a name.
const std::string& SkeletonAnimation::CurrentAnimation() const {
    return mCurrent >= 0 ? mDefinitions[static_cast<std::size_t>(mCurrent)].name : kNone;
}

void SkeletonAnimation::Start(std::size_t animation, bool loop, double time) {
    mCurrent = static_cast<int>(animation);
    mCurrentLoop = loop;
    mCompleted = false;
    mTime = time;
}

SkeletonAnimation::ListenerId SkeletonAnimation::AddCompleteListener(CompleteListener listener) {
    const ListenerId id = mNextListener++;
    mListeners.emplace_back(id, std::move(listener));
    return id;
}

void SkeletonAnimation::RemoveCompleteListener(ListenerId id) {
    for (auto it = mListeners.begin(); it != mListeners.end(); ++it) {
        if (it->first == id) {
            // Erasing now would shift the entries under the loop in FireComplete.
            if (mDispatching > 0) {
                it->second = nullptr;  // erased once the dispatch is over
            } else {
                mListeners.erase(it);
            }
            return;
        }
    }
}

// Returns true only if the component still exists and no listener has set or cleared an animation.
// A listener added during the dispatch is called in it too.
bool SkeletonAnimation::FireComplete(std::size_t animation) {
    const std::uint64_t changes = mChanges;
    // Copies: a listener may destroy this component (the name must outlive it for the other
    // listeners), remove itself, or add listeners that move the list.
    const std::string name = mDefinitions[animation].name;
    bool destroyed = false;
    // Each dispatch keeps its own flag on the stack; an inner one passes a destruction on to the
    // one around it.
    bool* const outerFlag = mDestroyedDuringDispatch;
    mDestroyedDuringDispatch = &destroyed;
    ++mDispatching;
    for (std::size_t i = 0; i < mListeners.size(); ++i) {
        if (mListeners[i].second) {
            CompleteListener listener = mListeners[i].second;
            listener(name);
            // The members are gone at this point, so the counter and the flag pointer must not be
            // restored.
            if (destroyed) {
                if (outerFlag) {
                    *outerFlag = true;
                }
                return false;
            }
        }
    }
    mDestroyedDuringDispatch = outerFlag;
    // Only the outermost dispatch drops the emptied entries, as an outer loop may still be using
    // its index.
    if (--mDispatching == 0) {
        std::erase_if(mListeners, [](const auto& entry) { return !entry.second; });
    }
    return changes == mChanges;
}

void SkeletonAnimation::Advance(double seconds) {
    // A finished animation stays at its end, without completing again, until something is queued.
    if (mCurrent < 0 || (mCompleted && mQueue.empty())) {
        return;
    }
    // At a time scale of 1, a loop of 0.5 s advanced from 0 by 1.2 s completes twice, at 1.2 and
    // 0.7, and goes on at 0.2.
    mTime += seconds * mTimeScale;
    // A long frame may finish several loops or queued animations; each completes in order.
    while (mCurrent >= 0) {
        const auto current = static_cast<std::size_t>(mCurrent);
        const double duration = mDefinitions[current].seconds;
        // The tolerance lets a sum that rounding left just short of the end complete in this
        // frame.
        if (mTime + Clock::kTimeTolerance < duration) {
            return;
        }
        if (!mCurrentLoop && mCompleted) {
            // Held at the end of a non-looping animation: the queued one starts.
            mTime -= duration;
            // The queue has an entry here: the check at the top returned otherwise, and a
            // completion inside this loop either starts the next entry or returns.
            const Queued next = mQueue.front();
            mQueue.erase(mQueue.begin());
            Start(next.animation, next.loop, mTime);
            continue;
        }
        if (!mCurrentLoop) {
            mCompleted = true;
        }
        if (!FireComplete(current)) {
            return;  // a listener set another animation; it starts from its beginning
        }
        // A queued entry also ends a looping animation, once its pass is over. From 0.7 of 0.8 s,
        // a step of 0.3 s starts the next one at 0.2.
        if (!mQueue.empty()) {
            mTime = duration > 0 ? mTime - duration : 0;
            const Queued next = mQueue.front();
            mQueue.erase(mQueue.begin());
            Start(next.animation, next.loop, mTime);
            continue;
        }
        if (!mCurrentLoop) {
            // Drops the excess, so an animation queued later does not start ahead by time spent
            // before it was queued.
            mTime = duration;
            return;
        }
        if (duration <= 0) {
            mTime = 0;
            return;  // a zero-length loop completes once per frame, not for ever
        }
        mTime -= duration;
    }
}

}  // namespace engine
