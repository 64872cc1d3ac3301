#pragma once

#include "engine/core/Behaviour.h"

namespace lumbra {

// The hint hand's pulse: while shown it taps on its button, growing and shrinking about its pivot
// (the finger tip, placed on the button), so the tip stays put and the hand reads as pressing.
class GuidePulse : public engine::Behaviour {
  public:
    static constexpr double kPeriodSeconds = 0.9;
    static constexpr float kDepth = 0.14f;  // the largest scale is 1 + kDepth

    using engine::Behaviour::Behaviour;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The scale at `seconds` into a pulse: 1 at the start of each period, 1 + kDepth half-way.
    static float ScaleAt(double seconds);

  private:
    double mShownAt = 0;
};

}  // namespace lumbra
