#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace lumbra {

class CannonPanel;

// A cannonball: it flies from the gun to the aim point and ends there or at the first plane it
// meets. Pooled by the panel.
class Cannon : public engine::Behaviour {
  public:
    static constexpr double kFlightSeconds = 1.5;

    using engine::Behaviour::Behaviour;

    bool IsLastOne = false;

    void Bind(CannonPanel& panel) { mPanel = &panel; }
    void Launch(engine::Vec3 to);
    // Stops the flight where it is; false when the ball was not flying (it ended already).
    bool Stop();
    bool Flying() const { return mFlying; }

  private:
    CannonPanel* mPanel = nullptr;
    engine::Tween mFlight;
    bool mFlying = false;
};

}  // namespace lumbra
