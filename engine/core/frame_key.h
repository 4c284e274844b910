#pragma once
// Names the current frame of the current runtime, so per-frame records can tell a new frame (or a
// new runtime with the same frame count) from the one they were written in.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

struct FrameKey {
    Ref<Object> runtimeMarker;  // an object the runtime owns; reads null once that runtime is gone
    int frame = -1;

    bool operator==(const FrameKey& o) const { return frame == o.frame && runtimeMarker == o.runtimeMarker; }
};

// {null, 0} without a runtime.
FrameKey CurrentFrameKey();

}  // namespace Engine
