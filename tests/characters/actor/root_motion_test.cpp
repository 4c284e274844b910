/*
 * Checks the lookup from a controller name, a speed and a battle stance to a root motion
 * threshold, first on a container filled by hand, then through KesRootMotion, where loading an
 * asset of another type leaves no container and a threshold of 0. It also pins the limit on names:
 * one that does not fit is refused with an exception, a Lua error or an empty name, not shortened.
 */
#include <gtest/gtest.h>

#include <string>

#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "tests/characters/actor/actor_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::Entities::FixedString64;

class RootMotionTest : public ActorFixture {};

TEST_F(RootMotionTest, ThresholdsFollowTheStoredCurveOfTheControllerAndStance) {
    RootMotionCurveContainer container;
    CurveInfo walk("Walker", false), twin("Walker", false), other("Other", true);
    walk._times = {0, 2, 6}, walk._values = {0, 1, 2};
    twin._times = {0, 10}, twin._values = {5, 5};
    other._times = {0, 1}, other._values = {3, 3};
    // Walker without battle is stored twice, and the second curve is 5 throughout, so an answer of
    // 5 would mean the later entry had won.
    container._curveInfos = {walk, twin, other};
    struct Case {
        const char* name;
        float speed;
        bool battle;
        float expected;
    };
    // Between keys the curve is linear: speed 4 is halfway from 2 to 6, so the value is halfway
    // from 1 to 2.
    const Case cases[] = {
        {"Walker", 0, false, 0},    {"Walker", 2, false, 1}, {"Walker", 6, false, 2},  // the keys
        {"Walker", 4, false, 1.5f},                                                    // between them
        {"Walker", -1, false, 0},   {"Walker", 9, false, 2},                           // end values hold
        {"Walker", 3, true, 0},                                                        // no battle curve
        {"Other", 0.5f, true, 3},   {"Nobody", 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(container.GetThreshold(FixedString64(c.name), c.speed, c.battle), c.expected)
            << c.name << " " << c.speed << (c.battle ? " battle" : "");
    EXPECT_NE(container.GetCruve(FixedString64("Walker"), false), nullptr)
        << "the first entry of the pair, kept";
}

TEST_F(RootMotionTest, BeforeTheLoadEveryThresholdIsZeroAndLongNamesAreRefused) {
    KesRootMotion::OnLoadCurveContainer({nullptr, nullptr}, {});  // no resource: nothing changes
    EXPECT_FLOAT_EQ(KesRootMotion::GetThreshold(FixedString64("Hero_controller"), 4, false), 4);
    auto other = std::make_shared<Resource::ResourceInfo>("RootMotionCurveContainer");
    other->Resource = controller.get();  // an asset of another type
    KesRootMotion::OnLoadCurveContainer({other, nullptr}, {});
    EXPECT_EQ(KesRootMotion::container(), nullptr);
    EXPECT_FLOAT_EQ(KesRootMotion::GetThreshold(FixedString64("Hero_controller"), 4, false), 0);

    // 61 bytes is the longest name that fits; the checks below refuse 62.
    const std::string fits(61, 'a');
    EXPECT_NO_THROW(FixedString64{fits});
    // 60 ASCII bytes and a 3-byte character: 63 bytes, refused rather than cut inside it.
    EXPECT_THROW(FixedString64{std::string(60, 'a') + "\xE8\xA7\x92"}, std::length_error);
    EXPECT_EQ(LuaValue("select(2, pcall(Kestrune.Character.KesRootMotion.GetThreshold, string.rep('x', 62), "
                       "1, false)):find('does not fit') ~= nil"),
              "true");
    CurveInfo tooLong(std::string(62, 'b'), false);
    EXPECT_FALSE(tooLong.Name().has_value());
}

}  // namespace
}  // namespace Kestrune::Tests
