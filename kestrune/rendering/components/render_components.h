#pragma once
// Small components that adjust rendering at run time: camera following, render queues, the
// screen's render scale, the quality level switch, material syncing, particle shape meshes and
// the particle renderer's transform matrices.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Kestrune {

// Keeps its object at the main camera's pose.
class FollowMainCamera : public Engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    Engine::Ref<Engine::Camera> cam;
};

// Puts the shared material of `ren` into `queue` with its blend factors and alpha clip.
class RenderQueueSetting : public Engine::Behaviour {
public:
    static constexpr int kAlphaClipAbove = 2450;
    void Update() override;
    Engine::Ref<Engine::Renderer> ren;
    int srcBlend = 1;  // One
    int dstBlend = 0;  // Zero
    int queue = 2000;
};

// Sets the screen resolution to renderScale times the screen's own size. The size is taken the
// first time any of these components is enabled, so enabling again does not scale twice.
class ScreenRenderScale : public Engine::Behaviour {
public:
    void OnEnable() override;
    float renderScale = 1;
    // Forgets the recorded screen size.
    static void ResetNativeSize();
};

// Switches the quality level: 1 with the batcher on, 0 with it off.
class SRPRuntimeController : public Engine::Behaviour {
public:
    bool srpBatcherEnabled() const { return srbBatcher; }
    void SetSrpBatcherEnabled(bool value);
    bool srbBatcher = true;
};

// Copies every property of the renderer's shared material `a` onto `b` every frame; nothing (and
// one warning) without a target.
class SyncMaterialProperty : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    Engine::Ref<Engine::Material> a;
    Engine::Ref<Engine::Material> b;

private:
    bool warned_ = false;
};

// Bakes the skinned mesh on its object into `mesh` and emits `ps`'s particles from it.
class UpdateMeshToParticle : public Engine::Behaviour {
public:
    void OnEnable() override;
    Engine::Ref<Engine::ParticleSystem> ps;
    Engine::Ref<Engine::Mesh> mesh;
};

// Hands the particle renderer its local-to-world ("_o2w") and world-to-local ("_w2o") matrices.
class PS_ApplyTransformMatrix : public Engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    Engine::Ref<Engine::ParticleSystemRenderer> ren;
    Engine::MaterialPropertyBlock propertyBlock;
};

}  // namespace Kestrune
