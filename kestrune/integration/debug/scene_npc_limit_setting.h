#pragma once
// SceneNPCLimitSetting: the per-scene limit of reported characters, mechanisms and gatherables.
#include <cstdint>
#include <vector>

#include "engine/content/settings_asset.h"

namespace Kestrune::WBN::Debug {

struct SceneNPCLimitData {
    int32_t name = 0;  // a scene id
    int32_t limit = 0;
};

class SceneNPCLimitSetting : public Engine::SettingsAsset {
public:
    // The limit of the first entry for scene `id`, or 0.
    int32_t GetSceneLimit(int32_t id) const;

    std::vector<SceneNPCLimitData> sceneNPCLimitDatas;
};

}  // namespace Kestrune::WBN::Debug
