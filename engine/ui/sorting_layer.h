#pragma once
// Sorting layers: named draw-order groups of canvases. "Default" (id 0) always exists; layers
// added later sort after the earlier ones.
#include <string>
#include <string_view>

namespace Engine {

class SortingLayer {
public:
    // Adds a layer at the end (or returns the id of an existing one).
    static int Add(std::string_view name);
    // -1 for an unknown name.
    static int NameToID(std::string_view name);
    // "" for an unknown id.
    static std::string IDToName(int id);
    // Position in draw order (0 for Default); unknown ids sort as Default.
    static int GetLayerValueFromID(int id);
    // Back to "Default" only.
    static void Reset();
};

}  // namespace Engine
