#pragma once
// Layers 0..31 by name. The built-in names are set; content settings name the others.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
    int32_t value = 0;

    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The bits of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (empty clears it); false for an index outside 0..31.
    static bool SetLayerName(int layer, std::string name);

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
};

}  // namespace Engine
