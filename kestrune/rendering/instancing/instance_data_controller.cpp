/*
 * Hands the scene's batch descriptions to the current manager at start, and does nothing when
 * there is no manager or the list is empty.
 */
#include "kestrune/rendering/instancing/instance_data_controller.h"

#include <memory>

#include "kestrune/rendering/instancing/instanced_renderer_manager.h"

namespace Kestrune::InstancedRendering {

void InstanceDataController::Start() {
    InstancedRendererManager* manager = InstancedRendererManager::Current();
    if (!manager || instanceDatas.empty()) return;
    std::vector<std::shared_ptr<InstanceData>> list;
    list.reserve(instanceDatas.size());
    // Each batch gets its own copy, so later edits to instanceDatas do not reach it.
    for (const InstanceData& d : instanceDatas) list.push_back(std::make_shared<InstanceData>(d));
    manager->InitRenderers(list);
}

}  // namespace Kestrune::InstancedRendering
