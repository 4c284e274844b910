#include "engine/render/camera.h"

#include <vector>

#include "engine/core/runtime.h"

namespace Engine {

Camera* Camera::main() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    std::vector<Camera*> cameras;
    runtime->scenes().FindObjectsByType<Camera>(cameras);
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace Engine
