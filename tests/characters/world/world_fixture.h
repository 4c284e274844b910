/*
 * Base fixture for tests that need live game objects, physics and a captured log. Its SetUp
 * registers the types before it creates the scene, and derived fixtures call it first, before they
 * add their own assets. Floor and Near are shared helpers for laying ground and comparing
 * positions.
 */
#pragma once
// A runtime with a loaded scene, every application type registered and the walkable layers named.
#include <gtest/gtest.h>

#include "engine/content/asset_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log_capture.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Tests {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterApplicationTypes(Engine::TypeRegistry::Instance(), loaders);
        // Layer 8 is also the default of Floor, so a plain Floor counts as walkable.
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(8, "SceneWalkable"));
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(9, "InvisibleWalkable"));
        scene = &runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
    }
    // A flat slab whose top is at `top`, 20 m square around (x, z).
    static Engine::BoxCollider* Floor(float top, int layer = 8, float x = 0, float z = 0) {
        Engine::GameObject* go = Engine::GameObject::Create("Floor");
        go->SetLayer(layer);
        // The box is 1 m thick and centred on its object, so a top at 6 needs a centre at 5.5.
        go->transform()->SetPosition({x, top - 0.5f, z});
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->size = {20, 1, 20};
        // Hands the new position to physics now, so that a ray cast before the next frame step
        // already meets the slab.
        Engine::Physics::SyncTransforms();
        return box;
    }
    static void Near(Engine::Vector3 a, Engine::Vector3 b, float tolerance = 3e-3f) {
        // These checks do not stop at the first failure, so each wrong axis is reported. Failures
        // point here, which is why callers add a SCOPED_TRACE.
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    // Declared first and so destroyed last: it still captures while the runtime shuts down.
    Engine::LogCapture log;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

}  // namespace Kestrune::Tests
