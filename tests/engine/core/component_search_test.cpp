#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

using namespace Engine;

namespace {

struct Tagged {
    virtual ~Tagged() = default;
};
struct Base : Behaviour {};
struct Derived : Base {};
struct Leaf final : Derived, Tagged {};
struct Sealed final : Behaviour {};

// Searches test the exact type before any cast; what they find is what a cast finds, derived
// types and interfaces included, first match in component order.
TEST(ComponentSearch, FindsExactDerivedAndInterfaceMatchesInOrder) {
    Runtime rt;
    GameObject* go = GameObject::Create("a");
    Base* base = go->AddComponent<Base>();
    Leaf* leaf = go->AddComponent<Leaf>();
    Sealed* sealed = go->AddComponent<Sealed>();
    Derived* derived = go->AddComponent<Derived>();

    EXPECT_EQ(go->GetComponent<Base>(), base);
    EXPECT_EQ(go->GetComponent<Derived>(), leaf);  // a Leaf is a Derived and comes first
    EXPECT_EQ(go->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(go->GetComponent<Sealed>(), sealed);
    EXPECT_EQ(go->GetComponent<Tagged>(), leaf);  // an interface outside the component tree
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_EQ(go->GetComponent<Component>(), go->transform());
    EXPECT_EQ(static_cast<const Component*>(leaf)->GetComponent<Sealed>(), sealed);

    std::vector<Derived*> all;
    go->GetComponents(all);
    EXPECT_EQ(all, (std::vector<Derived*>{leaf, derived}));
    std::vector<Behaviour*> behaviours;
    go->GetComponents(behaviours);
    EXPECT_EQ(behaviours.size(), 4u);
    std::vector<Component*> components;
    go->GetComponents(components);
    ASSERT_EQ(components.size(), 5u);
    EXPECT_EQ(components.front(), go->transform());

    GameObject* other = GameObject::Create("b");
    other->AddComponent<Base>();
    EXPECT_EQ(other->GetComponent<Derived>(), nullptr);  // a base is not a derived type
    EXPECT_EQ(other->GetComponent<Leaf>(), nullptr);
    EXPECT_EQ(other->GetComponent<Sealed>(), nullptr);
    EXPECT_EQ(other->GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(other->GetComponentInChildren<Sealed>(), nullptr);
    go->transform()->SetParent(other->transform());
    EXPECT_EQ(other->GetComponentInChildren<Sealed>(), sealed);
}

}  // namespace
