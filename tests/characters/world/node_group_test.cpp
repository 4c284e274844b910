/*
 * Checks how a group numbers its child nodes and drops them onto the ground when it becomes
 * active. Each test builds the group inactive, lays its floors and then activates it. No frame is
 * stepped before the results are read, so naming, numbering and snapping all have to happen inside
 * the activation.
 */
#include "kestrune/characters/path_nodes/node_group.h"

#include "engine/math/quaternion.h"
#include "kestrune/characters/path_nodes/node_data.h"
#include "tests/characters/world/world_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::Vector3;

class NodeGroupTest : public WorldFixture {
protected:
    // A group (inactive until Enable) with three children at local positions.
    Engine::GameObject* Group(Vector3 position, Engine::Quaternion rotation, Vector3 scale,
                              bool resetHeight) {
        Engine::GameObject* go = Engine::GameObject::Create("Nodes");
        // Keeps the group from acting too early: the children, resetHeight and the one NodeData
        // added below have to be in place first.
        go->SetActive(false);
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(rotation);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<NodeGroup>()->resetHeight = resetHeight;
        for (Vector3 local : {Vector3(1, 1, 0), Vector3(0, 1, 1), Vector3(-1, 1, 0)}) {
            Engine::GameObject* node = Engine::GameObject::Create("wp");
            node->transform()->SetParent(go->transform(), false);
            node->transform()->SetLocalPosition(local);
        }
        // The second child starts with a wrong index, so the numbering has to overwrite 42 with 2
        // on the component that is already there.
        go->transform()->GetChild(1)->gameObject()->AddComponent<NodeData>()->index = 42;
        return go;
    }
};

TEST_F(NodeGroupTest, NamesAndNumbersItsChildren) {
    Engine::GameObject* go = Group({0, 0, 0}, Engine::Quaternion::identity, Vector3::one, false);
    go->SetActive(true);
    const NodeGroup* group = go->GetComponent<NodeGroup>();
    ASSERT_EQ(group->nodes().size(), 3u);
    // Names and indexes count from 1, while nodes() and GetChild count from 0.
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject* node = go->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(node->name(), std::to_string(i + 1));
        ASSERT_NE(node->GetComponent<NodeData>(), nullptr);
        EXPECT_EQ(node->GetComponent<NodeData>()->index, i + 1);
        EXPECT_EQ(group->nodes()[i].Get(), node);
        std::vector<NodeData*> data;
        node->GetComponents(data);
        EXPECT_EQ(data.size(), 1u) << "an existing NodeData is reused";
    }
    {
        SCOPED_TRACE("no snap without resetHeight");
        Near(go->transform()->GetChild(0)->position(), {1, 1, 0});
    }
}

TEST_F(NodeGroupTest, SnapsEachNodeOntoTheGroundInWorldSpace) {
    Floor(10);
    // A group away from the origin, turned and scaled: the snap still lands under each node.
    Engine::GameObject* go = Group({30, 9, -4}, Engine::Quaternion::Euler(0, 90, 0), {2, 2, 2}, true);
    // The positions are taken before the snap. Each node starts at height 9 + 2 * 1 = 11, so
    // landing at 10 is a real move, while x and z have to stay.
    std::vector<Vector3> before;
    for (int i = 0; i < 3; ++i) before.push_back(go->transform()->GetChild(i)->position());
    // This slab covers x 20..40 and z -14..6, under the whole group. The first floor ends at x =
    // 10 and lies under none of the nodes.
    Floor(10, 8, 30, -4);
    go->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Near(go->transform()->GetChild(i)->position(), {before[i].x, 10, before[i].z});
    }
}

TEST_F(NodeGroupTest, ANodeWithoutGroundBelowKeepsItsPlace) {
    Floor(-10);         // 5 m below the ray's reach
    Floor(4, 0, 0, 0);  // a floor on a layer that is not walkable
    Engine::GameObject* go = Group({0, 0, 0}, Engine::Quaternion::identity, Vector3::one, true);
    go->SetActive(true);
    // A snap to either floor would show in y, as -10 or 4 in place of 1.
    Near(go->transform()->GetChild(0)->position(), {1, 1, 0});
}

}  // namespace
}  // namespace Kestrune::Tests
