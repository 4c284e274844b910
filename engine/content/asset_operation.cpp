/*
 * Settles an operation once and runs its waiting callbacks, and adds a built scene to its manager
 * at most once.
 */
#include "engine/content/asset_operation.h"

#include "engine/core/scene.h"

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn) return;
    if (IsDone())
        fn(*this);
    else
        callbacks_.push_back(std::move(fn));
}

void AsyncOperation::Finish(AsyncStatus status, std::string error) {
    if (IsDone()) return;
    status_ = status;
    error_ = std::move(error);
    progress_.store(1.0f);
    // Moved to a local so a callback that calls Abandon cannot clear the list being walked. The
    // status is already set, so callbacks added from here run at once.
    auto callbacks = std::move(callbacks_);
    for (auto& fn : callbacks) fn(*this);
    done_.SetValue();
}

bool SceneOperation::Activate() {
    Scene* scene = scene_.Get();
    if (Status() != AsyncStatus::Succeeded && !(Status() == AsyncStatus::Running && scene)) return false;
    if (activated_ || !scene || !scenes_) return false;
    activated_ = true;
    scenes_->AddLoadedScene(*scene, mode_, false);
    return true;
}

}  // namespace Engine
