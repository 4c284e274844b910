/*
 * Exercises the services that game code reaches through static calls: type lookup, layer names and
 * masks, application facts and screen settings. Most tests construct a Runtime first, because the
 * application and screen values come from its options. The tests also pin how each service refuses
 * bad input, which is by exception in some places and by a false, empty or -1 result in others.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

using namespace Engine;

namespace {

TEST(CoreTypes, RegisteredAndUsableByTypeInfo) {
    Runtime rt;
    const TypeRegistry& types = TypeRegistry::Instance();
    // One lookup goes by registered name and the other by C++ type; IsA then has to link the two
    // results through the base chain.
    const TypeInfo* transform = types.Find("Engine.Transform");
    const TypeInfo* component = types.Of<Component>();
    ASSERT_TRUE(transform && component);
    EXPECT_TRUE(transform->IsA(*component));
    EXPECT_TRUE(types.Of<Behaviour>()->IsA(*types.Of<Object>()));

    GameObject* go = GameObject::Create("a");
    EXPECT_EQ(go->GetComponent(*transform), go->transform());
    // The new object holds only its Transform, which is not a Behaviour, so the search gives null
    // instead of throwing.
    EXPECT_EQ(go->GetComponent(*types.Of<Behaviour>()), nullptr);
    EXPECT_THROW(go->AddComponent(*transform), std::invalid_argument);              // exactly one Transform
    EXPECT_THROW(go->AddComponent(*types.Of<Behaviour>()), std::invalid_argument);  // abstract: no factory
    // GameObject is a registered type but not a component.
    EXPECT_THROW(go->AddComponent(*types.Of<GameObject>()), std::invalid_argument);
}

TEST(LayerMask, NamesAndMasks) {
    // Names are set before this test creates a Runtime, so the name table does not depend on one.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "SceneWalkable"));
    ASSERT_TRUE(LayerMask::SetLayerName(9, "InvisibleWalkable"));
    const struct {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0},           {"UI", 5},    {"SceneWalkable", 8},
                 {"InvisibleWalkable", 9}, {"Nope", -1}, {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    // An unknown name adds no bit, so the result is 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask({"SceneWalkable", "InvisibleWalkable", "Nope"}), (1 << 8) | (1 << 9));
    // Outside 0..31 the name functions answer with an empty string or false, while SetLayer
    // further down throws for the same numbers.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_FALSE(LayerMask::SetLayerName(32, "x"));
    // Bit 31 is the sign bit of a 32-bit int, so this mask is negative and a membership test
    // written as "greater than zero" would miss it.
    EXPECT_TRUE(LayerMask{1 << 31}.Contains(31));

    Runtime rt;
    GameObject* go = GameObject::Create("a");
    EXPECT_THROW(go->SetLayer(32), std::out_of_range);
    EXPECT_THROW(go->SetLayer(-1), std::out_of_range);
    go->SetLayer(31);
    EXPECT_EQ(go->layer(), 31);
}

TEST(ApplicationAndScreen, FactsAndSettings) {
    RuntimeOptions o;
    o.persistentDataPath = "/tmp/persist";
    o.dataPath = "/tmp/data";
    o.screenWidth = 800;
    o.screenHeight = 600;
    o.targetFrameRate = 30;
    Runtime rt(o);
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/persist");
    EXPECT_EQ(Application::dataPath(), "/tmp/data");
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(Application::operatingSystem().rfind("Linux", 0), 0u);
    EXPECT_FALSE(Application::userName().empty());

    EXPECT_EQ(Screen::width(), 800);
    // A zero or negative side is refused and the old size stays, as the height of 600 shows
    // afterwards.
    EXPECT_FALSE(Screen::SetResolution(0, 600, false));
    EXPECT_FALSE(Screen::SetResolution(640, -1, false));
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_TRUE(Screen::SetResolution(1920, 1080, true));
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetAutorotateToPortrait(true);
    EXPECT_TRUE(Screen::autorotateToPortrait());
}

TEST(ApplicationAndScreen, DefaultsWithoutOptions) {
    Runtime rt;
    EXPECT_FALSE(Application::persistentDataPath().empty());
    EXPECT_FALSE(Application::dataPath().empty());
    // Without a configured rate the value reads -1, not 0.
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST(Runtime, NoSceneLeftIsAClearError) {
    Runtime rt;
    // A new runtime already has an active scene. Unloading it leaves Create with nowhere to put an
    // object, and it must throw rather than return null.
    rt.scenes().UnloadScene(*rt.scenes().GetActiveScene());
    EXPECT_THROW(GameObject::Create("x"), std::logic_error);
}

}  // namespace
