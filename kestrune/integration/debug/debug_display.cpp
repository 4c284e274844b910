/*
 * Fills the debug overlay's labels. Update refreshes frame rate and memory by itself, while the
 * role counts change only when UpdateRoleCounterText is called. Awake and OnDestroy maintain the
 * shared instance, and the two static text builders do the formatting without touching any label.
 */
#include "kestrune/integration/debug/debug_display.h"

#include <fmt/format.h>

#include "engine/device/process_memory.h"

namespace Kestrune::WBN::Debug {
namespace {

// A label that is not set is skipped, so an overlay may use just some of them.
void Show(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (Engine::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

std::string DebugDisplay::RoleCounterText(int32_t npcType, int32_t npcTotal, int32_t machineType,
                                          int32_t machineTotal, int32_t gatheringType, int32_t gatheringTotal,
                                          int32_t limit) {
    // Widened to 64 bits before adding, so three large 32-bit counts cannot overflow.
    const int64_t shown = int64_t{npcType} + machineType + gatheringType;
    const int64_t total = int64_t{npcTotal} + machineTotal + gatheringTotal;
    // Reaching the limit is still green: with a limit of 10, a sum of 10 is green and 11 is red.
    // One colour serves all three counts.
    const std::string color = limit < shown ? "#FF0000" : "#00FF00";
    return fmt::format(
        "NPC: <color={0}>{1}</color>, 機關: <color={2}>{3}</color>, 採集物: <color={4}>{5}</color> \n    限制: {6}\n    總數: {7}",
        color, npcType, color, machineType, color, gatheringType, limit, total);
}

// Integer division drops the remainder: 1572864 bytes, one and a half mebibytes, gives "1".
std::string DebugDisplay::MebibyteText(int64_t bytes) { return std::to_string(bytes / 1048576); }

void DebugDisplay::UpdateRoleCounterText(int32_t npcType, int32_t npcTotal, int32_t machineType,
                                         int32_t machineTotal, int32_t gatheringType, int32_t gatheringTotal,
                                         uint16_t sceneID) {
    const SceneNPCLimitSetting* limits = setting.Get();
    // Without a settings asset the limit is 0, so any positive sum shows red.
    const int32_t limit = limits ? limits->GetSceneLimit(sceneID) : 0;
    Show(npcLabel, RoleCounterText(npcType, npcTotal, machineType, machineTotal, gatheringType, gatheringTotal, limit));
}

// The first live overlay stays the instance; later ones do not replace it.
void DebugDisplay::Awake() {
    if (!_instance.Get()) _instance = this;
}

void DebugDisplay::OnDestroy() {
    // Only the overlay that is the instance clears it; destroying a later duplicate changes
    // nothing.
    if (_instance.Get() == this) _instance = nullptr;
}

void DebugDisplay::Update() {
    if (const FPS::FPSCounter* counter = fpsCounter.Get()) Show(averageFPSLabel, counter->GetFPSString());
    Show(totalMemoryLabel, MebibyteText(Engine::ProcessMemory::ReservedBytes()));
    Show(totalUsedLabel, MebibyteText(Engine::ProcessMemory::UsedBytes()));
}

}  // namespace Kestrune::WBN::Debug
