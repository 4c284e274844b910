#pragma once
// One pool: the template of an asset, its idle copies and the requests waiting for the template.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::Resource::Pool {

class PoolObject final : public Engine::Behaviour {
public:
    // `assetName` is loaded through KesResource when `templateObject` is null.
    void Setup(const std::string& assetName, Engine::Object* templateObject, float lifeTime,
               std::function<void(const std::string&)> onDisposeReceiver);

    // Queues the request (when a handler is given) and serves the queue.
    void Request(ResourceHandler handler, ResourceArgs args);
    void Return(Engine::Object* instance);
    void Dispose();

    int PoolSize() const { return _poolSize; }
    size_t IdleCount() const { return _poolObjects.size(); }
    size_t QueuedCount() const { return _requests.size(); }
    float IdleTime() const { return _idleTime; }
    bool IsDisposed() const { return _disposed; }
    bool IsIdle(const Engine::Object* instance) const;

    void Update() override;

private:
    void OnLoaded(const ResourceRef& resource);
    void Serve();
    Engine::Object* MakeCopy();
    void DropDestroyedIdleCopies();

    std::string _assetName;
    std::shared_ptr<ResourceInfo> _resourceInfo;
    Engine::Ref<Engine::Object> _object;
    int _poolSize = 0;
    std::vector<Engine::Ref<Engine::Object>> _poolObjects;  // a stack: the back goes out first
    float _lifeTime = 0;
    float _idleTime = 0;
    std::function<void(const std::string&)> _onDisposeReceiver;
    std::deque<ResourceHandleInfo> _requests;
    bool _loading = false;  // registered as a user of the asset, waiting for its notice
    bool _disposed = false;
};

}  // namespace Kestrune::Resource::Pool
