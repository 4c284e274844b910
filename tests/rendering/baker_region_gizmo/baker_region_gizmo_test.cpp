/*
 * Checks the grid lines that a mesh baker draws as a gizmo, by recording them and comparing them
 * with lines computed here. SetUp registers the application's types, which is how the drawer gets
 * found when Draw asks for the whole scene. Each test then sets fields on the baker, draws, and
 * inspects both the recorded lines and the recorder's colour, which drawing has to leave as it
 * was.
 */
#include "kestrune/rendering/mesh_baker/baker_region_gizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/gizmos.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"

namespace mbk::opt::bake {
namespace {

using Engine::Color;
using Engine::GizmoLine;
using Engine::Vector3;

// Drawn through the application's registration, as a development view draws a scene.
class BakerRegionGizmoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kestrune::RegisterApplicationTypes(Engine::TypeRegistry::Instance(), loaders);
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        Engine::GameObject* go = Engine::GameObject::Create("baker", scene);
        // The object stays inactive while the baker is attached, so m_autoBake is already off when
        // activation starts the component.
        go->SetActive(false);
        baker = go->AddComponent<Mbk_MeshBaker>();
        baker->m_autoBake = false;
        go->transform()->SetPosition({123, 45, 67});  // the grid is the world's, not the baker's
        go->SetActive(true);
    }
    void Draw() { Engine::GizmoDrawers::DrawScene(*scene, gizmos); }

    // Declared before the runtime and so destroyed after it, which keeps the capture in place
    // while the scene is torn down.
    Engine::LogCapture log;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Mbk_MeshBaker* baker = nullptr;
    Engine::GizmoRecorder gizmos;
};

// The 40 expected lines: x = +-(i + 0.5) * size along z and z = +-(i + 0.5) * size along x.
std::vector<std::pair<Vector3, Vector3>> ExpectedLines(float size) {
    std::vector<std::pair<Vector3, Vector3>> lines;
    // Lines reach 10 cells from the origin. For size 1000 they end at 10000, with borders at 500,
    // 1500 and so on up to 9500.
    const float e = 10 * size;
    for (int i = 0; i < 10; ++i)
        for (const float b : {(i + 0.5f) * size, -(i + 0.5f) * size}) {
            lines.push_back({{b, 0, -e}, {b, 0, e}});
            lines.push_back({{-e, 0, b}, {e, 0, b}});
        }
    return lines;
}

TEST_F(BakerRegionGizmoTest, DrawsTheFortyCellBordersInBlueAndRestoresTheColour) {
    for (const int size : {1000, 250}) {
        baker->m_regionSize = size;
        // The recorder keeps lines between draws, so without this the second size would find 80
        // instead of 40.
        gizmos.Clear();
        // Differs from the blue used for the lines, so a drawer that forgets to restore the colour
        // is noticed.
        const Color previous(0.25f, 0.5f, 0.75f, 1);
        gizmos.color = previous;
        Draw();
        EXPECT_EQ(gizmos.color, previous) << size;
        ASSERT_EQ(gizmos.Lines().size(), 40u) << size;
        std::vector<std::pair<Vector3, Vector3>> drawn;
        for (const GizmoLine& l : gizmos.Lines()) {
            EXPECT_EQ(l.color, Color::blue);
            drawn.push_back({l.from, l.to});
        }
        auto expected = ExpectedLines(static_cast<float>(size));
        // Drawing order is free, so both lists are sorted by the end points' x and z. Height is
        // left out of the key but still counts in the comparison, and so does each line's
        // direction.
        const auto less = [](const auto& a, const auto& b) {
            const auto key = [](const std::pair<Vector3, Vector3>& p) {
                return std::tuple(p.first.x, p.first.z, p.second.x, p.second.z);
            };
            return key(a) < key(b);
        };
        std::sort(drawn.begin(), drawn.end(), less);
        std::sort(expected.begin(), expected.end(), less);
        EXPECT_EQ(drawn, expected) << size;
    }
}

TEST_F(BakerRegionGizmoTest, NothingIsDrawnWhenTheFlagIsOff) {
    baker->m_showRegionGizmo = false;
    gizmos.color = Color::red;
    Draw();
    EXPECT_TRUE(gizmos.Lines().empty());
    // With the flag off the colour must not be touched either.
    EXPECT_EQ(gizmos.color, Color::red);
}

}  // namespace
}  // namespace mbk::opt::bake
