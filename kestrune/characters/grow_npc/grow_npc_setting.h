#pragma once
// GrowNpcSetting: the keys under which an event asset holds a placement's values, the decoration
// name format, the layers markers snap to and the loader of their models.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/types/serialized_type.h"
#include "kestrune/characters/grow_npc/grow_npc_loader.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::GrowNpc {

class GrowNpcSetting final : public ScriptableSingleton<GrowNpcSetting> {
public:
    std::string sceneIdHash = "85ee9800";
    std::string positionHash = "55ad8800";
    std::string eulerAnglesHash = "e6622200";
    std::string scaleHash = "9f693000";
    std::string npcTypeHash = "7a00ca00";
    std::string npcIdHash = "ed4bae00";
    std::string machineIdHash = "6dc87200";
    std::string collectiNameHash = "35c99800";
    std::string obstacleWidthHash = "ff894c00";
    std::string obstacleLengthHash = "eca4f400";
    std::string decorationTypeHash = "2658ce00";
    std::string decorationNameHash = "bf307e00";
    std::string decorationIdHash = "53fe4400";
    std::string decorationFormat = "Breakable_{0:00000}";
    int32_t correctPositionLayer = 0;  // layer mask
    Engine::SerializedType npcLoaderType;
    int decorationSettingIndex = 4;

    // Made on first use from npcLoaderType and kept; none when the type is not set or unknown.
    std::shared_ptr<IGrowNpcLoader> growNpcLoader();

private:
    std::shared_ptr<IGrowNpcLoader> growNpcLoader_;
};

}  // namespace Kestrune::GrowNpc
