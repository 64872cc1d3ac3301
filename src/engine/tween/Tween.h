#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every other loop runs back from the end value to the start value
};

// A handle to a running tween, checked by generation: once the tween has finished, been killed or
// its record reused, every call on the handle does nothing and IsActive() is false. Settings are
// meant to be given right after the tween is created, before its first frame; the start value
// (and, for relative tweens, the end value) is captured when the delay is over.
class Tween {
  public:
    Tween() = default;

    bool IsActive() const;

    Tween& SetEase(Ease ease, double overshoot = kDefaultOvershoot);
    Tween& SetDelay(double seconds);
    // The target becomes an amount added to the value the tween starts from.
    Tween& SetRelative(bool relative = true);
    // count < 0 loops for ever (such a tween never completes by itself).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs on unscaled time, unaffected by the time scale.
    Tween& SetUnscaled(bool unscaled = true);
    // Called once, when the tween reaches its end or is completed; never when it is killed.
    Tween& OnComplete(std::function<void()> call);

    // Stops the tween where it is, or (complete = true) jumps to its end and calls on-complete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    friend bool operator==(const Tween&, const Tween&) = default;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : mSystem(system), mIndex(index), mGeneration(generation) {}

    TweenSystem* mSystem = nullptr;
    std::uint32_t mIndex = 0;
    std::uint32_t mGeneration = 0;
};

}  // namespace engine
