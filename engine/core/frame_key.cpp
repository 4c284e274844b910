/*
 * Pairs the frame count with a marker object owned by the current runtime, adopted on first use
 * and again once an earlier runtime has destroyed it.
 */
#include "engine/core/frame_key.h"

#include <memory>

#include "engine/core/lifecycle.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine {

FrameKey CurrentFrameKey() {
    static Ref<Object> marker;
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return {nullptr, 0};
    if (!marker) marker = runtime->lifecycle().Adopt(std::make_unique<Object>("FrameMarker"));
    return {marker, Time::frameCount()};
}

}  // namespace Engine
