#pragma once
// SceneObjectControl: lists a scene's tree renderers so that the graphics settings can switch their
// shadows; at start it becomes the SceneObjectControlSystem's current control.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace Kestrune {

class SceneObjectControl : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::MeshRenderer>> treeMeshRenderers;

    // Every listed renderer that still exists casts shadows (on) or none (off).
    void SetTreeShadowEnable(bool enableShadow);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Kestrune
