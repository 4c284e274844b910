#pragma once
// Shared rendering helpers.
#include "engine/render/material_property_block.h"

namespace Kestrune::UtilFunction {

struct Render {
    // The one shared block, created on first use and cleared on every call. Main thread only.
    static Engine::MaterialPropertyBlock& GetPropertyBlock();
};

}  // namespace Kestrune::UtilFunction
