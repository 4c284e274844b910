#pragma once
// Handles of asynchronous catalog work. Every state change and every completion callback
// happens on the main thread, at the frame's drain point (or at once when already done).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/completion.h"
#include "engine/core/scene_manager.h"

namespace Engine {

class Object;
class Scene;

enum class AsyncStatus { Running, Succeeded, Failed };

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    AsyncStatus Status() const { return status_; }
    bool IsDone() const { return status_ != AsyncStatus::Running; }
    // 0..1: files read and objects built; 1 once done.
    float PercentComplete() const { return IsDone() ? 1.0f : progress_.load(); }
    // The failure text; empty on success.
    const std::string& Error() const { return error_; }

    // Calls `fn` on the main thread once done: at once when already done.
    void OnCompleted(std::function<void(AsyncOperation&)> fn);
    // Completed (never failed: read Status) when done; await with Done().Wait().
    const Completion<void>& Done() const { return done_; }

    // Main thread: records the outcome and runs the callbacks.
    void Finish(AsyncStatus status, std::string error = {});
    // Main thread: the work behind the operation is gone (its catalog was destroyed); drops the
    // callbacks unrun, so captures that refer back to the operation are released.
    void Abandon() { callbacks_.clear(); }
    void SetProgress(float value) { progress_.store(value); }

private:
    AsyncStatus status_ = AsyncStatus::Running;
    std::atomic<float> progress_{0.0f};
    std::string error_;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
    Completion<void> done_;
};

struct AssetEntryState;

// One caller's load of an asset; give it back with AssetCatalog::Release.
class AssetOperation final : public AsyncOperation {
public:
    explicit AssetOperation(std::string address) : address_(std::move(address)) {}
    const std::string& Address() const { return address_; }
    // The asset once succeeded; nullptr otherwise and after release.
    Object* Result() const;
    template <class T>
    T* ResultAs() const { return dynamic_cast<T*>(Result()); }
    bool IsReleased() const { return released_; }

private:
    friend class AssetCatalog;
    std::string address_;
    std::shared_ptr<AssetEntryState> entry_;
    bool released_ = false;
};

// A scene load. With activation on load the scene is added when the operation succeeds;
// otherwise it is built but not loaded until Activate().
class SceneOperation final : public AsyncOperation {
public:
    SceneOperation(std::string address, LoadSceneMode mode, bool activateOnLoad, int priority)
        : address_(std::move(address)), mode_(mode), activateOnLoad_(activateOnLoad), priority_(priority) {}
    const std::string& Address() const { return address_; }
    LoadSceneMode Mode() const { return mode_; }
    int Priority() const { return priority_; }
    Scene* GetScene() const { return scene_.Get(); }
    bool IsActivated() const { return activated_; }
    // Adds a built scene that was not activated on load. False when it is not ready or already added.
    bool Activate();

private:
    friend class AssetCatalog;
    std::string address_;
    LoadSceneMode mode_;
    bool activateOnLoad_;
    int priority_;
    bool activated_ = false;
    Ref<Scene> scene_;
    SceneManager* scenes_ = nullptr;
};

// Reading an extra catalog file.
class CatalogOperation final : public AsyncOperation {
public:
    explicit CatalogOperation(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    size_t EntryCount() const { return entryCount_; }

private:
    friend class AssetCatalog;
    std::string path_;
    size_t entryCount_ = 0;
};

using AssetHandle = std::shared_ptr<AssetOperation>;
using SceneHandle = std::shared_ptr<SceneOperation>;
using CatalogHandle = std::shared_ptr<CatalogOperation>;

}  // namespace Engine
