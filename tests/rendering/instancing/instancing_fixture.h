/*
 * Prepares the objects that instancing tests share and offers the steps that lead from them to a
 * rendering manager. SetUp fills the raw pointers, so it has to run before any helper. A test then
 * usually calls LoadSetting, which uses the catalog folder and the cull shader, builds
 * descriptions with Instances from the shared mesh and material, and hands them to Rendering. What
 * was drawn is read back through Draws.
 */
#pragma once
// A headless runtime with a loaded scene holding the main camera, the instancing types, the
// loaded InstancedRendererSetting (cull kernel "CullMain" of the built-in program) and helpers
// that make meshes, materials and seeded instance sets.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "kestrune/rendering/instancing/instance_data.h"
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "tests/core/base/base_test_support.h"

namespace Kestrune::InstancedRendering::Testing {

class InstancingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterInstancingTypes(Engine::TypeRegistry::Instance());
        scene = &runtime.scenes().CreateScene("Main", 1);
        cameraObject = Engine::GameObject::Create("Main Camera", scene);
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        cull = Adopt(std::make_unique<Engine::ComputeShader>(std::vector<std::string>{"CullMain"}));
        cull->program = kInstancedCullProgram;
        mesh = Adopt(std::make_unique<Engine::Mesh>());
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        material = Adopt(std::make_unique<Engine::Material>("Tests/Instanced"));
    }
    void TearDown() override { InstancedRendererSetting::Destroy(); }

    // Gives the object to the runtime's lifecycle and returns a plain pointer for the test to use;
    // the caller must not delete it.
    template <class T>
    T* Adopt(std::unique_ptr<T> object) {
        return runtime.lifecycle().Adopt(std::move(object));
    }

    // Loads the setting from content; the cull shader is set from the test.
    void LoadSetting(float maxCullDistance = 0, bool withShader = true) {
        // The raw string is split so that the distance can be inserted. std::to_string writes six
        // decimals, so 250 becomes 250.000000, which is still a valid JSON number.
        content.Write("InstancedRendererSetting.asset", R"({"kind": "settings",
            "type": "Kestrune.InstancedRendering.InstancedRendererSetting",
            "fields": {"cullSetting": {"maxCullDistance": )" +
                                                            std::to_string(maxCullDistance) + R"(},
                       "objectToWorldPropName": "_O2W", "worldToObjectPropName": "_W2O",
                       "visibleIDPropName": "_VisibleID"}})");
        auto done = InstancedRendererSetting::InitAsync(content.Catalog());
        // A failed ASSERT returns from this helper alone: Get and the shader assignment are
        // skipped, but the calling test carries on.
        ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
        done.Get();
        // The JSON names no shader, so it is assigned on the loaded object, which is why this
        // comes after Get. With withShader false the field keeps what loading left in it.
        if (withShader) InstancedRendererSetting::Loaded()->cullSetting.cullCompute = cull;
    }

    // n instances at seeded positions in the cube [-spread, spread]^3.
    std::shared_ptr<InstanceData> Instances(int n, float spread = 500, unsigned seed = 7) {
        // The generator is local, so repeated calls with the same arguments give the same
        // positions; pass another seed to get a different set.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(-spread, spread);
        std::vector<Engine::Matrix4x4> o2w, w2o;
        std::vector<Engine::Vector4> positions;
        o2w.reserve(n);
        w2o.reserve(n);
        positions.reserve(n);
        for (int i = 0; i < n; ++i) {
            const Engine::Vector3 p(u(rng), u(rng), u(rng));
            const Engine::Matrix4x4 m =
                Engine::Matrix4x4::TRS(p, Engine::Quaternion::identity, Engine::Vector3::one);
            o2w.push_back(m);
            // With identity rotation and unit scale the matrix is a pure translation by p, so its
            // inverse translates by -p.
            w2o.push_back(m.inverse());
            positions.emplace_back(p.x, p.y, p.z, 1);
        }
        // Index i describes the same instance in all three arrays, and each has n entries; a
        // description whose arrays differ from the instance count is refused.
        return std::make_shared<InstanceData>(material, mesh, 3, Engine::Vector4(1, 1, 1, 0), std::move(o2w),
                                              std::move(w2o), std::move(positions));
    }

    // A manager initialised and rendering the given descriptions.
    InstancedRendererManager* Rendering(std::vector<std::shared_ptr<InstanceData>> list) {
        InstancedRendererManager* manager = InstancedRendererManager::Instance();
        // LoadSetting must have run before this, since Init without the loaded setting leaves the
        // manager uninitialised.
        manager->Init();
        manager->SetData(list);
        manager->StartRendering();
        return manager;
    }

    // This is a view and not a copy, so read it before stepping another frame.
    static std::span<const Engine::InstancedDraw> Draws() { return Engine::Graphics::InstancedDraws(); }

    // Members are destroyed in reverse order. The log comes first so that it exists while the
    // runtime starts and shuts down, and content follows the runtime it is built on.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Tests::CatalogFolder content{runtime};
    Engine::Scene* scene = nullptr;
    Engine::GameObject* cameraObject = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::ComputeShader* cull = nullptr;
    Engine::Mesh* mesh = nullptr;
    Engine::Material* material = nullptr;
};

}  // namespace Kestrune::InstancedRendering::Testing
