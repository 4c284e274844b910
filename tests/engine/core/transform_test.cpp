/*
 * Checks the arithmetic between local and world space and the upkeep of the parent and child tree.
 * Make builds transforms with their local pose left as it was created, and the tests then set
 * poses and compare against values worked out by hand. Conversions are checked in both directions,
 * so an error in the inverse shows up even when the forward result is right. The last tests deal
 * with structure alone: cycles, lookup by path and sibling order.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

using namespace Engine;

namespace {

// The tolerance is absolute and applies to each axis, which suits the small coordinates used here.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Runtime rt;
    Transform* Make(const char* name, Transform* parent = nullptr) {
        Transform* t = GameObject::Create(name)->transform();
        // Passing false keeps the local pose, so a new child starts at its parent's pose and takes
        // on its scale. With true it would get a local scale that cancels the parent's, and the
        // lossy scale of 2 expected in the nested test would be 1.
        if (parent) t->SetParent(parent, false);
        return t;
    }
};

struct PoseCase {
    const char* name;
    Vector3 parentPos;
    Vector3 parentEuler;
    Vector3 parentScale;
    Vector3 childLocal;
    Vector3 expectedWorld;
};

TEST_F(TransformTest, WorldFromLocalUnderRotatedScaledParents) {
    // The world position is the local one scaled, then rotated, then moved by the parent. In the
    // last row {1, 0, 0} scales to {2, 0, 0}, yaw 90 turns it to {0, 0, -2}, and adding {1, 0, 0}
    // gives {1, 0, -2}.
    const PoseCase cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        {"translated", {10, 0, -5}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {11, 2, -2}},
        // yaw 90 turns +z into +x (left-handed, y up)
        {"yaw 90", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"yaw 90 scaled", {1, 0, 0}, {0, 90, 0}, {2, 1, 1}, {1, 0, 0}, {1, 0, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* parent = Make("p");
        parent->SetLocalPosition(c.parentPos);
        parent->SetLocalEulerAngles(c.parentEuler);
        parent->SetLocalScale(c.parentScale);
        Transform* child = Make("c", parent);
        child->SetLocalPosition(c.childLocal);
        ExpectNear(child->position(), c.expectedWorld);
        ExpectNear(parent->TransformPoint(c.childLocal), c.expectedWorld);
        // Round trip: setting the world position gives back the local one.
        child->SetPosition(c.expectedWorld);
        ExpectNear(child->localPosition(), c.childLocal);
        ExpectNear(parent->InverseTransformPoint(c.expectedWorld), c.childLocal);
    }
}

TEST_F(TransformTest, NestedRotationRoundTrip) {
    Transform* a = Make("a");
    a->SetLocalEulerAngles({0, 45, 0});
    a->SetLocalScale({2, 2, 2});
    Transform* b = Make("b", a);
    b->SetLocalPosition({0, 1, 3});
    b->SetLocalEulerAngles({30, 0, 0});
    Transform* c = Make("c", b);
    const Quaternion world = Quaternion::Euler(10, 20, 30);
    c->SetRotation(world);
    // Compared as an angle because a quaternion and its negative stand for the same rotation, so
    // comparing components could fail on a correct result.
    EXPECT_LT(Quaternion::Angle(c->rotation(), world), 0.01f);
    c->SetPosition({5, -2, 7});
    ExpectNear(c->position(), {5, -2, 7});
    ExpectNear(c->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero), {5, -2, 7});
    // Only a is scaled, and equally on each axis, so the rotations below it cannot distort the
    // result.
    ExpectNear(c->lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPose) {
    Transform* parent = Make("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});

    Transform* kept = Make("kept");
    kept->SetLocalPosition({1, 2, 3});
    // Keeping the world pose means rewriting the local one. For a lossy scale of 1 under a parent
    // scaled by 2, the local scale has to become 0.5.
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {1, 2, 3});
    ExpectNear(kept->lossyScale(), {1, 1, 1});
    EXPECT_LT(Quaternion::Angle(kept->rotation(), Quaternion::identity), 0.01f);

    Transform* local = Make("local");
    local->SetLocalPosition({1, 0, 0});
    local->SetParent(parent, false);
    ExpectNear(local->localPosition(), {1, 0, 0});
    // The local {1, 0, 0} is doubled to {2, 0, 0}, turned to {0, 0, -2} and moved by 10 along x.
    ExpectNear(local->position(), {10, 0, -2});

    // A null parent makes the transform a root again, in the same scene.
    kept->SetParent(nullptr, true);
    ExpectNear(kept->position(), {1, 2, 3});
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(kept->gameObject()->scene(), parent->gameObject()->scene());
}

TEST_F(TransformTest, RejectsCycles) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    EXPECT_THROW(a->SetParent(b), std::invalid_argument);
    EXPECT_THROW(a->SetParent(a), std::invalid_argument);
    // The rejected calls must leave the tree as it was.
    EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, FindByPathAndChildren) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", a);
    Transform* b2 = Make("b", a);  // the first of equal names wins
    Make("c", root);
    // A path is followed one child name at a time from the transform it is called on. So "b" alone
    // finds nothing, as b lies one level deeper, and the empty part in "a//b" matches no child.
    const struct {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"a", a},       {"a/b", b},    {"c", root->GetChild(1)}, {"a/x", nullptr},
        {"b", nullptr}, {"", nullptr}, {"a//b", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;
    // Counts direct children only, a and c. The two named b belong to a.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_THROW(root->GetChild(2), std::out_of_range);
    EXPECT_THROW(root->GetChild(-1), std::out_of_range);
    EXPECT_EQ(b2->GetSiblingIndex(), 1);
    // Among equal names the sibling order decides, so moving b2 to the front also changes what
    // Find returns.
    b2->SetAsFirstSibling();
    EXPECT_EQ(a->GetChild(0), b2);
    EXPECT_EQ(root->Find("a/b"), b2);
    // An index past the end is clamped to the last place, here 1 of two children, whereas GetChild
    // throws for one.
    b2->SetSiblingIndex(99);
    EXPECT_EQ(a->GetChild(1), b2);
}

}  // namespace
