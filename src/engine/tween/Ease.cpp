/*
 * Computes eased progress with one polynomial per curve, after clamping t so that both ends are
 * exact.
 */
#include "engine/tween/Ease.h"

namespace engine {

double Evaluate(Ease ease, double t, double overshoot) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const double u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            const double u = t - 1;
            // With the default overshoot, t = 0.5 gives u = -0.5 and about 1.088, already past the
            // target.
            return u * u * ((overshoot + 1) * u + overshoot) + 1;
        }
        case Ease::InOutBack: {
            const double s = overshoot * 1.525;
            const double u = 2 * t;
            // The halves meet at 0.5: t = 0.5 gives v = -1 and 0.5 * (-1 + 2).
            if (u < 1) {
                return 0.5 * (u * u * ((s + 1) * u - s));
            }
            const double v = u - 2;
            return 0.5 * (v * v * ((s + 1) * v + s) + 2);
        }
    }
    return t;
}

}  // namespace engine
