/*
 * Searches the current runtime's scenes for the tagged transform afresh on each call, caching
 * nothing, and gives null when there is no runtime or no match.
 */
#include "kestrune/audio/service/main_camera.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace Kestrune::Audio {

Engine::Transform* MainCameraTransform() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return nullptr;
    std::vector<Engine::Transform*> transforms;
    runtime->scenes().FindObjectsByType(transforms);
    for (Engine::Transform* t : transforms)
        if (t->gameObject()->CompareTag(kMainCameraTag)) return t;
    return nullptr;
}

}  // namespace Kestrune::Audio
