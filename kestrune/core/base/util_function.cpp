#include "kestrune/core/base/util_function.h"

namespace Kestrune::UtilFunction {

MaterialPropertyBlock& Render::GetPropertyBlock() {
    static MaterialPropertyBlock block;
    block.Clear();
    return block;
}

}  // namespace Kestrune::UtilFunction
