#pragma once
// InstanceDataController: batch descriptions authored in a scene. When it starts it hands them
// to the instanced renderer manager (when the manager exists); it never starts rendering.
#include <vector>

#include "engine/core/component.h"
#include "kestrune/rendering/instancing/instance_data.h"

namespace Kestrune::InstancedRendering {

class InstanceDataController final : public Engine::Behaviour {
public:
    std::vector<InstanceData> instanceDatas;

    void Start() override;
};

}  // namespace Kestrune::InstancedRendering
