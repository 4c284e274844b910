#pragma once
// What a routine yields: the condition under which the scheduler resumes it.
#include <functional>
#include <memory>

#include "engine/async/operation_state.h"

namespace Engine {

// Resume on the next frame (`co_yield nullptr` means the same).
struct WaitNextFrame {};

// Resume once this many seconds of game (scaled) time have passed.
struct WaitForSeconds {
    double seconds = 0;
};

// Resume once this many seconds of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    double seconds = 0;
};

// Resume at the end of the frame, after rendering.
struct WaitForEndOfFrame {};

// Resume on the first frame on which the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
};

// Resume on the first frame on which the predicate is false.
struct WaitWhile {
    std::function<bool()> predicate;
};

// Resume on the first frame after the operation is ready.
struct WaitOperation {
    std::shared_ptr<const OperationState> operation;
};

}  // namespace Engine
