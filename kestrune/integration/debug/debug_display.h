#pragma once
// DebugDisplay: the overlay showing the frame rate, memory use and the reported counts of
// characters, mechanisms and gatherables against the scene's limit.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "kestrune/integration/debug/fps_counter.h"
#include "kestrune/integration/debug/scene_npc_limit_setting.h"

namespace Kestrune::WBN::Debug {

class DebugDisplay : public Engine::Behaviour {
public:
    // The first live overlay (the name is the scripts').
    static DebugDisplay* Instace() { return _instance.Get(); }

    // The counter text: red counts when the scene limit is below their sum, green otherwise.
    static std::string RoleCounterText(int32_t npcType, int32_t npcTotal, int32_t machineType, int32_t machineTotal,
                                       int32_t gatheringType, int32_t gatheringTotal, int32_t limit);
    // Bytes as whole mebibytes (truncated), as plain digits.
    static std::string MebibyteText(int64_t bytes);

    // Shows the counts for scene `sceneID` in npcLabel.
    void UpdateRoleCounterText(int32_t npcType, int32_t npcTotal, int32_t machineType, int32_t machineTotal,
                               int32_t gatheringType, int32_t gatheringTotal, uint16_t sceneID);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    Engine::Ref<Engine::Text> averageFPSLabel;
    Engine::Ref<Engine::Text> totalMemoryLabel;
    Engine::Ref<Engine::Text> totalUsedLabel;
    Engine::Ref<Engine::Text> npcLabel;
    Engine::Ref<FPS::FPSCounter> fpsCounter;
    Engine::Ref<SceneNPCLimitSetting> setting;

private:
    static inline Engine::Ref<DebugDisplay> _instance;
};

}  // namespace Kestrune::WBN::Debug
