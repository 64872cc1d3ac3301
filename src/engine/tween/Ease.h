#pragma once

namespace engine {

// The easing curves the game's screens use. Overshoot only matters for the back eases.
enum class Ease { Linear, InCubic, OutCubic, OutBack, InOutBack };

// The customary back-ease overshoot (about 10% past the target).
constexpr double kDefaultOvershoot = 1.70158;

// Maps linear progress t in [0, 1] to eased progress; 0 and 1 map to exactly 0 and 1. Back eases
// leave [0, 1] on the way. InOutBack scales the overshoot by 1.525 so its peak matches OutBack's.
double Evaluate(Ease ease, double t, double overshoot = kDefaultOvershoot);

}  // namespace engine
