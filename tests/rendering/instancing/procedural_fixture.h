#pragma once
// The instancing fixture with a culling compute shader of both procedural kernels, a reference
// object (layer 5) and helpers that make rows of mesh renderers and an enabled component.
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "kestrune/rendering/instancing/render_mesh_instanced_procedural.h"
#include "tests/rendering/instancing/instancing_fixture.h"

namespace Kestrune::InstancedRendering::Testing {

using Group = RenderMeshInstancedProcedural::RenderGroup;

class ProceduralTest : public InstancingTest {
protected:
    void SetUp() override {
        InstancingTest::SetUp();
        mesh->RecalculateBounds();
        shader = Adopt(
            std::make_unique<Engine::ComputeShader>(std::vector<std::string>{"ViewCulling", "Default"}));
        shader->program = kProceduralCullProgram;
        Engine::GameObject* ref = Engine::GameObject::Create("Reference", scene);
        ref->SetLayer(5);
        reference = ref->AddComponent<Engine::MeshFilter>();
        reference->sharedMesh = mesh;
        ref->AddComponent<Engine::MeshRenderer>()->sharedMaterial = material;
        camera->transform()->SetPosition({0, 0, -20});
    }

    // n objects in a row along x from x = 0, every `step` units, in front of the camera.
    std::vector<Engine::Ref<Engine::MeshRenderer>> Objects(int n, float step = 1) {
        std::vector<Engine::Ref<Engine::MeshRenderer>> out;
        for (int i = 0; i < n; ++i) {
            Engine::GameObject* go = Engine::GameObject::Create("obj" + std::to_string(i), scene);
            go->transform()->SetPosition({i * step, 0, 0});
            go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
            auto* r = go->AddComponent<Engine::MeshRenderer>();
            r->sharedMaterial = material;
            out.emplace_back(r);
        }
        return out;
    }

    // The component, enabled with one group of these objects.
    RenderMeshInstancedProcedural* Component(std::vector<Engine::Ref<Engine::MeshRenderer>> objs,
                                             bool active) {
        Engine::GameObject* go = Engine::GameObject::Create("Procedural", scene);
        go->SetActive(false);
        auto* c = go->AddComponent<RenderMeshInstancedProcedural>();
        c->cullingComputeShader = shader;
        Group g;
        g.reference = reference;
        g.activeGroup = active;
        g.objs = std::move(objs);
        c->renderGroups.push_back(std::move(g));
        go->SetActive(true);
        return c;
    }

    Engine::ComputeShader* shader = nullptr;
    Engine::MeshFilter* reference = nullptr;
};

}  // namespace Kestrune::InstancedRendering::Testing
