#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

struct CurveCase {
    float time;
    float expected;
};

TEST(AnimationCurveTest, LinearCurveEvaluation) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 10);
    const CurveCase cases[] = {{-1, 0}, {0, 0}, {0.5f, 2.5f}, {1, 5}, {2, 10}, {3, 10}};
    for (auto c : cases) EXPECT_NEAR(c.expected, curve.Evaluate(c.time), 1e-5f) << c.time;
}

TEST(AnimationCurveTest, HermiteEvaluation) {
    // Flat tangents: smoothstep shape.
    AnimationCurve ease{{0, 0, 0, 0}, {1, 1, 0, 0}};
    const CurveCase easeCases[] = {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}};
    for (auto c : easeCases) EXPECT_NEAR(c.expected, ease.Evaluate(c.time), 1e-5f) << c.time;
    // Tangents scale with the segment length: out 2 over a 2-long segment.
    AnimationCurve sloped{{0, 0, 0, 2}, {2, 0, 0, 0}};
    EXPECT_NEAR(2 * 2 * (0.125f - 0.5f + 0.5f), sloped.Evaluate(1), 1e-5f);
    // Three keys: each segment uses its own pair.
    AnimationCurve three{{0, 0}, {1, 10}, {2, 0}};
    EXPECT_NEAR(10.0f, three.Evaluate(1), 1e-5f);
    EXPECT_NEAR(5.0f, three.Evaluate(1.5f), 1e-5f);
}

TEST(AnimationCurveTest, InfiniteTangentSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step{{0, 1, 0, inf}, {1, 5, inf, 0}};
    EXPECT_EQ(1.0f, step.Evaluate(0.99f));
    EXPECT_EQ(5.0f, step.Evaluate(1.0f));
}

TEST(AnimationCurveTest, AddKeyGivesSmoothTangents) {
    AnimationCurve curve;
    curve.AddKey(0, 0);
    EXPECT_EQ(0.0f, curve[0].outTangent);  // alone: flat
    curve.AddKey(2, 4);
    EXPECT_EQ(2.0f, curve[1].inTangent);   // end key: slope of its segment
    EXPECT_EQ(0.0f, curve[0].outTangent);  // neighbours keep theirs
    curve.AddKey(1, 1);
    EXPECT_EQ(2.0f, curve[1].inTangent);  // mean of slopes 1 and 3
    EXPECT_EQ(2.0f, curve[1].outTangent);
    // Samples of a straight line evaluate on the line between interior keys.
    AnimationCurve line;
    for (int i = 0; i <= 4; ++i) line.AddKey(static_cast<float>(i), 3.0f * i);
    EXPECT_NEAR(7.5f, line.Evaluate(2.5f), 1e-5f);
}

TEST(AnimationCurveTest, KeyEditing) {
    AnimationCurve curve;
    EXPECT_EQ(0.0f, curve.Evaluate(1));
    EXPECT_EQ(0, curve.AddKey(1, 1));
    EXPECT_EQ(3.0f, curve.Evaluate(-5) + 2.0f);  // one key: constant
    EXPECT_EQ(0, curve.AddKey(0, 0));            // sorted by time
    EXPECT_EQ(-1, curve.AddKey(1, 7));           // same time rejected
    EXPECT_EQ(2, curve.AddKey(Keyframe(2, 4)));
    EXPECT_EQ(3, curve.length());
    EXPECT_EQ(2, curve.MoveKey(0, Keyframe(3, 3)));
    EXPECT_EQ(1.0f, curve[0].time);
    EXPECT_EQ(-1, curve.MoveKey(5, Keyframe(9, 9)));
    EXPECT_TRUE(curve.RemoveKey(0));
    EXPECT_FALSE(curve.RemoveKey(7));
    EXPECT_EQ(2, curve.length());
}

}  // namespace
}  // namespace Engine
