#pragma once
// InstancedRendererSetting: the settings asset of the instanced renderer, loaded by the address
// "InstancedRendererSetting.asset". Every value comes from the asset.
#include <string>

#include "engine/core/ref.h"
#include "engine/render/compute_shader.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Kestrune::InstancedRendering {

struct CullSetting {
    Engine::Ref<Engine::ComputeShader> cullCompute;  // holds the kernel "CullMain"
    float maxCullDistance = 0;                       // handed to the culling kernel as "cullDistance"
};

class InstancedRendererSetting final : public ScriptableSingleton<InstancedRendererSetting> {
public:
    const InstancedRendering::CullSetting& CullSetting() const { return cullSetting; }
    const std::string& ObjectToWorldPropName() const { return objectToWorldPropName; }
    const std::string& WorldToObjectPropName() const { return worldToObjectPropName; }
    const std::string& VisibleIDPropName() const { return visibleIDPropName; }

    InstancedRendering::CullSetting cullSetting;
    std::string objectToWorldPropName;
    std::string worldToObjectPropName;
    std::string visibleIDPropName;
};

}  // namespace Kestrune::InstancedRendering
