/*
 * Checks that the static offset intensity of MobileBloom is clamped to the range 0 to 1 and that a
 * new instance starts with the expected settings. The intensity outlives each test, so the first
 * one ends by putting it back to 1.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kestrune/rendering/bloom/mobile_bloom.h"

namespace Kestrune {
namespace {

TEST(MobileBloomTest, SetRefrectionUVOffsetIntensityClampsToUnitRange) {
    EXPECT_EQ(MobileBloom::uvOffsetIntensityValue(), 1.0f);  // at start
    // The rows depend on their order: NaN is expected to leave 0.25 because the row before stored
    // it. Infinities clamp like other values out of range.
    struct Case { float in, stored; } cases[] = {
        {-0.5f, 0.0f}, {1.7f, 1.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.25f},  // NaN keeps the value
        {0.0f, 0.0f}, {1.0f, 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f}, {-std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (auto c : cases) {
        MobileBloom::SetRefrectionUVOffsetIntensity(c.in);
        EXPECT_EQ(MobileBloom::uvOffsetIntensityValue(), c.stored) << c.in;
    }
    MobileBloom::SetRefrectionUVOffsetIntensity(1.0f);
}

TEST(MobileBloomTest, SettingsDefaults) {
    MobileBloom bloom;
    EXPECT_EQ(bloom.settings.Event, 500);
    EXPECT_EQ(bloom.settings.BlurAmount, 1);
    EXPECT_EQ(bloom.settings.BloomAmount, 1);
    EXPECT_EQ(bloom.settings.BloomThreshold, 0);
    EXPECT_EQ(bloom.settings.BloomAdd, 0);
    EXPECT_EQ(bloom.settings.OrigBlend, 1);
    EXPECT_FALSE(bloom.settings.blitMaterial);
    EXPECT_TRUE(bloom.isActive());
}

}  // namespace
}  // namespace Kestrune
