/*
 * Hands out one static block, emptied on each call, so values set through an earlier reference are
 * lost.
 */
#include "kestrune/core/base/util_function.h"

namespace Kestrune::UtilFunction {

Engine::MaterialPropertyBlock& Render::GetPropertyBlock() {
    static Engine::MaterialPropertyBlock block;
    block.Clear();
    return block;
}

}  // namespace Kestrune::UtilFunction
