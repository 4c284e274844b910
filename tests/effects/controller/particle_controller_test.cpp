/*
 * Builds particle systems in code and checks how long an effect is reckoned to last and what a
 * setup changes and a reset puts back. The fixture makes stopped systems with known timings, which
 * the tests either measure directly through ParticleUtility or list as rows of a
 * ParticleController. A setup must come before the reset that undoes it, because the reset falls
 * back on the defaults stored in the rows.
 */
#include "kestrune/effects/controller/particle_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"
#include "kestrune/effects/controller/particle_utility.h"
#include "kestrune/effects/controller/register_types.h"

namespace Kestrune::Effect {
namespace {

using Engine::MinMaxCurve;
using Engine::ParticleSystem;

class ParticleControllerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterEffectControllerTypes(Engine::TypeRegistry::Instance()); }
    // Makes a stopped system that does not start by itself, so its timings are set before anything
    // plays. With a null parent it stays a root object; otherwise it joins the parent's tree,
    // which the tree-wide lifetime search walks.
    ParticleSystem* System(Engine::Transform* parent, float duration, MinMaxCurve delay, MinMaxCurve lifetime) {
        Engine::GameObject* go = Engine::GameObject::Create("System");
        if (parent) go->transform()->SetParent(parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(false);
        ps->Stop(false, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->SetDuration(duration);
        ps->SetStartDelay(delay);
        ps->SetStartLifetime(lifetime);
        return ps;
    }

    // Declared in the fixture so that every test has a live runtime before it creates objects.
    Engine::Runtime runtime;
};

TEST_F(ParticleControllerTest, LifetimeIsDurationPlusDelayPlusLifetime) {
    MinMaxCurve curve(0.0f);
    curve.mode = Engine::ParticleSystemCurveMode::Curve;
    curve.constant = 0.7f;  // what a curve mode reads for lifetimes
    MinMaxCurve unknown(1.0f);
    unknown.mode = static_cast<Engine::ParticleSystemCurveMode>(9);
    // The expected value is duration 1 plus delay plus lifetime: 1 + 0.5 + 2 = 3.5 for constants,
    // 1 + 0.4 + 3 = 4.4 when the larger constant counts whichever place it has, 1 + 0.7 + 0.7 =
    // 2.4 for curves, and 1 + 0 + 1 = 2 when the delay's mode is unknown.
    const struct {
        const char* name;
        MinMaxCurve delay, lifetime;
        float expected;
    } cases[] = {
        {"constants", MinMaxCurve(0.5f), MinMaxCurve(2.0f), 3.5f},
        {"two constants take the larger", MinMaxCurve(0.4f, 0.2f), MinMaxCurve(1.0f, 3.0f), 4.4f},
        {"curves read their constant", curve, curve, 2.4f},
        {"unknown mode reads 0", unknown, MinMaxCurve(1.0f), 2.0f},
    };
    for (const auto& c : cases) {
        ParticleSystem* ps = System(nullptr, 1, c.delay, c.lifetime);
        EXPECT_NEAR(ParticleUtility::CauculateLifeTime(*ps), c.expected, 1e-5) << c.name;
    }
}

// The three systems last 1 + 1 = 2, 2 + 1 = 3 and 4 + 1 = 5 seconds. The tree search answers 5
// although the grandchild is inactive, while the controller answers 3 because the grandchild has
// no row.
TEST_F(ParticleControllerTest, LongestLifetimeOfATreeAndOfTheRows) {
    ParticleSystem* root = System(nullptr, 1, MinMaxCurve(0.0f), MinMaxCurve(1.0f));
    ParticleSystem* child = System(root->transform(), 2, MinMaxCurve(0.0f), MinMaxCurve(1.0f));
    ParticleSystem* grandchild = System(child->transform(), 4, MinMaxCurve(0.0f), MinMaxCurve(1.0f));
    grandchild->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(ParticleUtility::GetParticleLifeTime(*root->gameObject()), 5);
    EXPECT_FLOAT_EQ(ParticleUtility::GetParticleLifeTime(*Engine::GameObject::Create("Empty")), 0);

    auto* controller = root->gameObject()->AddComponent<ParticleController>();
    // Without rows the controller answers -1, unlike the tree search, which answers 0 for an
    // object without systems.
    EXPECT_EQ(controller->CalculateMaxLifetime(), -1);
    EXPECT_FALSE(controller->hasParticleSystems());
    // The null row must be skipped by the lifetime, play and stop calls alike.
    controller->particleControlDatas = {{root}, {child}, {nullptr}};
    EXPECT_FLOAT_EQ(controller->CalculateMaxLifetime(), 3);
    controller->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(grandchild->isPlaying());
    controller->Stop(false);
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleControllerTest, SetupHonoursTheLocksAndResetRestoresTheDefaults) {
    ParticleSystem* a = System(nullptr, 1, MinMaxCurve(0.0f), MinMaxCurve(1.0f));
    ParticleSystem* b = System(nullptr, 1, MinMaxCurve(0.0f), MinMaxCurve(1.0f));
    b->SetSimulationSpeed(2);
    Engine::GameObject* locked = Engine::GameObject::Create("Locked");
    locked->SetLayer(6);
    auto* controller = Engine::GameObject::Create("Effect")->AddComponent<ParticleController>();
    // Row b locks its loop flag and duration but not its speed. The last two values are the
    // defaults for duration and speed.
    controller->particleControlDatas = {{a, false, false, 1, 1}, {b, true, true, 1, 2}};
    controller->rendererControlDatas = {{a->gameObject(), false}, {locked, true}, {nullptr, false}};
    // The requested speed multiplies the row's default: a gets 1 * 0.5 = 0.5 and b gets 2 * 0.5 =
    // 1. The duration of 3 reaches a alone, since b's is locked.
    controller->SetupParticleSystems(9, 0.5f, true, true, 3);
    EXPECT_EQ(a->gameObject()->layer(), 9);
    EXPECT_EQ(locked->layer(), 6);
    EXPECT_TRUE(a->loop());
    EXPECT_TRUE(b->loop());  // locked: a new system loops
    EXPECT_FLOAT_EQ(a->duration(), 3);
    EXPECT_FLOAT_EQ(b->duration(), 1);
    EXPECT_FLOAT_EQ(a->simulationSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(b->simulationSpeed(), 1);
    // Duration and speed return to the row defaults, so a goes from 3 back to 1 and b's speed from
    // 1 back to 2.
    controller->ResetValue();
    EXPECT_FLOAT_EQ(a->duration(), 1);
    EXPECT_FLOAT_EQ(a->simulationSpeed(), 1);
    EXPECT_FLOAT_EQ(b->simulationSpeed(), 2);
    EXPECT_TRUE(a->loop());  // the next setup sets it again
}

}  // namespace
}  // namespace Kestrune::Effect
