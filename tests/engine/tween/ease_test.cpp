/*
 * Samples each listed easing curve at five points and compares the results with known values,
 * including the fixed ends 0 and 1.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Ease, CurvesHitTheirKnownPoints) {
    // The in-out curves join two scaled halves: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. Out
    // curves mirror the in curves, so OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
    const struct {
        Ease ease;
        float quarter, half, threeQuarters;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
        {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
        {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
        {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, 0), 0, 1e-6) << int(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-5) << int(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5) << int(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.threeQuarters, 1e-5) << int(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6) << int(c.ease);
    }
}

}  // namespace
}  // namespace Engine
