/*
 * Pins the easing curves by value: known points, exact ends, and how far the back eases go beyond
 * them. Two helpers sample a curve densely for its highest and lowest value, and the overshoot
 * test compares those with the expected amounts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

struct EasePoint {
    Ease ease;
    double t;
    double expected;
};

TEST(Ease, KnownPointsOfEachCurve) {
    // The cubic points can be worked by hand: InCubic at 0.2 is 0.2 cubed, 0.008, and OutCubic is
    // its mirror, 1 - 0.8 cubed = 0.488.
    const EasePoint points[] = {
        {Ease::Linear, 0.25, 0.25},      {Ease::InCubic, 0.5, 0.125},  {Ease::OutCubic, 0.5, 0.875},
        {Ease::OutBack, 0.5, 1.0876975}, {Ease::InOutBack, 0.5, 0.5},  {Ease::InOutBack, 0.25, -0.0996818},
        {Ease::InCubic, 0.2, 0.008},     {Ease::OutCubic, 0.2, 0.488},
    };
    for (const EasePoint& p : points) {
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-6)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
    for (Ease ease : {Ease::Linear, Ease::InCubic, Ease::OutCubic, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_EQ(Evaluate(ease, 0.0), 0.0);
        EXPECT_EQ(Evaluate(ease, 1.0), 1.0);
        // Times outside 0 to 1 are clamped, for the back eases too, so a frame that runs past the
        // end still gives exactly 1.
        EXPECT_EQ(Evaluate(ease, -0.5), 0.0);
        EXPECT_EQ(Evaluate(ease, 1.5), 1.0);
    }
}

// Samples 10001 points, both ends included. The search starts at 0, so a curve that never rises
// above 0 reports 0.
double Peak(Ease ease, double overshoot) {
    double peak = 0;
    for (int i = 0; i <= 10000; ++i) {
        peak = std::max(peak, Evaluate(ease, i / 10000.0, overshoot));
    }
    return peak;
}

double Dip(Ease ease, double overshoot) {
    double dip = 0;
    for (int i = 0; i <= 10000; ++i) {
        dip = std::min(dip, Evaluate(ease, i / 10000.0, overshoot));
    }
    return dip;
}

TEST(Ease, BackEasesOvershootByTheSettableAmount) {
    // The customary overshoot goes about 10% past the target; InOutBack also dips 10% below the start.
    EXPECT_NEAR(Peak(Ease::OutBack, kDefaultOvershoot), 1.1, 1e-3);
    EXPECT_NEAR(Peak(Ease::InOutBack, kDefaultOvershoot), 1.1, 1e-3);
    EXPECT_NEAR(Dip(Ease::InOutBack, kDefaultOvershoot), -0.1, 1e-3);
    // A smaller overshoot (the reels use 0.8 and 0.9) gives a smaller peak, and 0 gives none.
    const double peak09 = Peak(Ease::OutBack, 0.9);
    EXPECT_GT(peak09, 1.02);
    EXPECT_LT(peak09, Peak(Ease::OutBack, kDefaultOvershoot));
    EXPECT_LT(Peak(Ease::OutBack, 0.8), peak09);
    EXPECT_EQ(Peak(Ease::OutBack, 0.0), 1.0);
    // Without overshoot OutBack reduces to OutCubic, which at 0.3 is 1 - 0.7 cubed = 0.657.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.3, 0.0), Evaluate(Ease::OutCubic, 0.3), 1e-12);
}

}  // namespace
}  // namespace engine
