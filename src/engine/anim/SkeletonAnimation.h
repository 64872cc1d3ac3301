#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;

// Stands in for a skeletal animation player: it knows its animations by name and length, plays
// one at a time with a queue behind it, and tells listeners each time an animation completes (the
// end of a non-looping one, and every loop of a looping one). It draws nothing; what the game
// needs from it is the timing. Advanced on game time by the AnimationSystem while its object is
// active.
class SkeletonAnimation : public Component {
  public:
    using CompleteListener = std::function<void(const std::string& animation)>;
    using ListenerId = std::uint64_t;

    explicit SkeletonAnimation(GameObject& owner);
    ~SkeletonAnimation() override;

    // Adds or redefines a named animation. A zero duration completes on the next frame.
    void DefineAnimation(std::string name, double seconds);
    bool HasAnimation(std::string_view name) const;
    // Negative when there is no such animation.
    double Duration(std::string_view name) const;

    // Starts `name` now, dropping the current animation and the queue. An unknown name is
    // reported in the log and changes nothing (false).
    bool SetAnimation(std::string_view name, bool loop);
    // Plays `name` after the current animation completes (at the end of its loop, if looping);
    // with nothing playing it starts now.
    bool AddAnimation(std::string_view name, bool loop);
    // Stops and forgets the current animation and the queue (back to the set-up pose).
    void ClearAnimation();

    // Empty when nothing plays. A non-looping animation that has completed stays current,
    // holding its last frame, as it would on screen.
    const std::string& CurrentAnimation() const;
    bool IsLooping() const { return mCurrentLoop; }
    bool IsComplete() const { return mCompleted; }
    // Seconds into the current loop of the current animation.
    double TrackTime() const { return mTime; }
    double TimeScale() const { return mTimeScale; }
    void SetTimeScale(double scale) { mTimeScale = scale < 0 ? 0 : scale; }

    ListenerId AddCompleteListener(CompleteListener listener);
    void RemoveCompleteListener(ListenerId id);

  private:
    friend class AnimationSystem;
    struct Definition {
        std::string name;
        double seconds;
    };
    struct Queued {
        std::size_t animation;
        bool loop;
    };

    int IndexOf(std::string_view name) const;
    void Start(std::size_t animation, bool loop, double time);
    void Advance(double seconds);
    // Returns false when a listener changed what plays or destroyed this component.
    bool FireComplete(std::size_t animation);

    AnimationSystem& mSystem;
    std::deque<Definition> mDefinitions;  // a deque: names stay put while listeners read them
    std::vector<Queued> mQueue;
    std::vector<std::pair<ListenerId, CompleteListener>> mListeners;
    ListenerId mNextListener = 1;
    int mCurrent = -1;
    bool mCurrentLoop = false;
    bool mCompleted = false;
    double mTime = 0;
    double mTimeScale = 1;
    std::uint64_t mChanges = 0;  // bumped whenever what plays is changed from outside Advance
    int mDispatching = 0;
    bool* mDestroyedDuringDispatch = nullptr;  // set while listeners run, so they may destroy us
};

}  // namespace engine
