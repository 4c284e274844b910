/*
 * Checks that Instantiate makes a separate copy of an object tree. Linker carries plain fields and
 * references whose values show what was copied and what was redirected, and it is registered with
 * the TypeRegistry once, before the tests run. Two tests build the template in a scene that is not
 * loaded, so that only the copy wakes. The others cover a component type without registration, and
 * the parent and pose arguments.
 */
#include "engine/core/instantiate.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

using namespace Engine;

namespace {

struct Linker : Behaviour {
    int power = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    // Static because the copy's Awake runs inside Instantiate, before the test holds a pointer to
    // the copy. It points at a test's local vector, so it must go back to null before that vector
    // ends.
    static inline std::vector<std::string>* awakeLog = nullptr;
    void Awake() override {
        if (awakeLog) awakeLog->push_back(label + (target.Get() == gameObject() ? ":self" : ":other"));
    }
};

// Has no entry in the TypeRegistry, which makes Instantiate throw for a tree that contains it.
struct Unregistered : Behaviour {};

class InstantiateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TypeRegistry::Instance()
            .Register<Linker>("EngineTests.Linker")
            .Field("power", &Linker::power)
            .Field("label", &Linker::label)
            .Field("target", &Linker::target)
            .Field("pivot", &Linker::pivot);
    }
    Runtime rt;
};

TEST_F(InstantiateTest, CopiesTreeFieldsAndRemapsInternalReferences) {
    // The template lives in a scene that is never loaded, so it never wakes.
    Scene& templates = rt.scenes().CreateScene("Templates");
    GameObject* root = GameObject::Create("Enemy", &templates);
    GameObject* hand = GameObject::Create("Hand", &templates);
    hand->transform()->SetParent(root->transform(), false);
    hand->transform()->SetLocalPosition({0, 1, 0});
    hand->SetLayer(5);
    GameObject* outside = GameObject::Create("World");

    auto* l = root->AddComponent<Linker>();
    l->power = 7;
    l->label = "boss";
    l->target = hand;                 // inside the tree: remapped
    l->pivot = outside->transform();  // outside: kept
    auto* disabled = hand->AddComponent<Linker>();
    // This reference points up the tree while the root's points down, so remapping in a single
    // pass over the objects copied so far would miss one of them.
    disabled->target = root;
    disabled->SetEnabled(false);

    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    EXPECT_EQ(copy->scene(), rt.scenes().GetActiveScene());
    Transform* copiedHand = copy->transform()->Find("Hand");
    ASSERT_NE(copiedHand, nullptr);
    EXPECT_NE(copiedHand, hand->transform());
    EXPECT_EQ(copiedHand->gameObject()->layer(), 5);
    EXPECT_FLOAT_EQ(copiedHand->localPosition().y, 1);

    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->power, 7);
    EXPECT_EQ(cl->label, "boss");
    EXPECT_EQ(cl->target.Get(), copiedHand->gameObject());
    EXPECT_EQ(cl->pivot.Get(), outside->transform());
    auto* cd = copiedHand->gameObject()->GetComponent<Linker>();
    EXPECT_EQ(cd->target.Get(), copy);
    EXPECT_FALSE(cd->enabled());
    EXPECT_TRUE(cl->isActiveAndEnabled());
    EXPECT_FALSE(l->isActiveAndEnabled());  // the template stays asleep
}

TEST_F(InstantiateTest, AwakeRunsOnceTheCopyIsComplete) {
    std::vector<std::string> log;
    Linker::awakeLog = &log;
    Scene& templates = rt.scenes().CreateScene("Templates");
    GameObject* root = GameObject::Create("T", &templates);
    auto* l = root->AddComponent<Linker>();
    l->label = "copy";
    l->target = root;
    // Passing a component copies its whole object and returns the matching component of the copy.
    Linker* copy = Instantiate(*l);
    Linker::awakeLog = nullptr;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, l);
    EXPECT_EQ(log, (std::vector<std::string>{"copy:self"}));  // fields and remapped references already set
}

TEST_F(InstantiateTest, UnregisteredComponentLeavesNothingBehind) {
    GameObject* root = GameObject::Create("T");
    GameObject::Create("C")->transform()->SetParent(root->transform());
    root->transform()->GetChild(0)->gameObject()->AddComponent<Unregistered>();
    // The unregistered component sits on a child, below a root that could be copied. An unchanged
    // root count shows that no partial copy stays in the scene.
    const size_t roots = rt.scenes().GetActiveScene()->rootCount();
    EXPECT_THROW(Instantiate(*root), std::invalid_argument);
    EXPECT_EQ(rt.scenes().GetActiveScene()->rootCount(), roots);
}

TEST_F(InstantiateTest, ParentAndPose) {
    GameObject* root = GameObject::Create("T");
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalPosition({5, 0, 0});
    GameObject* a = Instantiate(*root, parent->transform());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    // The given position is in world space: x = 1 under a parent at x = 5 gives a local x of 1 - 5
    // = -4.
    GameObject* b = Instantiate(*root, Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0), parent->transform());
    EXPECT_FLOAT_EQ(b->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, -4);
}

}  // namespace
