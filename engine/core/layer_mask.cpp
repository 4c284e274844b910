/*
 * Keeps one process-wide table of 32 layer names and translates between names, indexes and bit
 * masks. Each access to the table holds its mutex.
 */
#include "engine/core/layer_mask.h"

#include <array>
#include <mutex>

namespace Engine {

namespace {
struct LayerTable {
    std::mutex mutex;
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};
LayerTable& Table() {
    static LayerTable table;
    return table;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Slots beyond the initial list start as empty strings, so an empty name would otherwise match
    // an unnamed layer.
    if (name.empty()) return -1;
    LayerTable& t = Table();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < 32; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    LayerTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The returned copy is made before the lock is released, so a later rename cannot affect it.
    return t.names[layer];
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // "Water" and "UI" at their initial indexes 4 and 5 give 16 + 32 = 48. The shift is unsigned
    // so that layer 31 works too.
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int32_t>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return false;
    LayerTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.names[layer] = std::move(name);
    return true;
}

}  // namespace Engine
