#pragma once
// Shared rendering helpers.
#include "kestrune/core/base/material_property_block.h"

namespace Kestrune::UtilFunction {

struct Render {
    // The one shared block, created on first use and cleared on every call. Main thread only.
    static MaterialPropertyBlock& GetPropertyBlock();
};

}  // namespace Kestrune::UtilFunction
