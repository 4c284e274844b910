/*
 * A linear scan in list order answers the lookup, so an entry whose limit is 0 and a missing entry
 * give the same result.
 */
#include "kestrune/integration/debug/scene_npc_limit_setting.h"

namespace Kestrune::WBN::Debug {

int32_t SceneNPCLimitSetting::GetSceneLimit(int32_t id) const {
    for (const SceneNPCLimitData& data : sceneNPCLimitDatas)
        if (data.name == id) return data.limit;
    return 0;
}

}  // namespace Kestrune::WBN::Debug
