#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace lumbra {

// One flying coin or ticket: it bursts out to a random point near its start, then falls into its
// end point (a counter) along an arc and hides.
class SpreadCoin : public engine::Behaviour {
  public:
    static constexpr double kBurstSeconds = 0.5;
    static constexpr double kFlySeconds = 0.6;
    static constexpr double kHideAfter = 0.7;  // after the flight to the end starts
    // How far the flight to the end bows out of a straight line, as a share of its length.
    static constexpr float kArcBow = 0.3f;

    using engine::Behaviour::Behaviour;

    engine::Vec3 originalPos{0, 0, 0};
    engine::Vec3 endPos{-289, 581, 0};
    float radium = 2;
    int maxRange = 300;
    int minRange = 150;

    // Starts a flight; a flight under way is dropped first.
    void StartFly();
    // Where the burst of the current flight goes (relative to the start, for tests and effects).
    engine::Vec3 BurstPoint() const { return mBurst; }

    // The point at `t` (0..1) of the arc from `from` to `to`.
    static engine::Vec3 ArcPoint(engine::Vec3 from, engine::Vec3 to, float t);

  private:
    engine::Vec3 mBurst{};
    float mFlight = 0;
};

}  // namespace lumbra
