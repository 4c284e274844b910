#pragma once
// The base of a pooled handle whose component of type T is wanted. C++ cannot call the derived
// notice from the base constructor, so a handle is made first and loaded afterwards (Load).
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/text/format.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace Kestrune::Resource::Pool {

template <class T>
class PoolObjectContainer : public std::enable_shared_from_this<PoolObjectContainer<T>> {
public:
    PoolObjectContainer(int key, std::string nameFormat) : key(key), nameFormat(std::move(nameFormat)) {}
    virtual ~PoolObjectContainer() = default;
    PoolObjectContainer(const PoolObjectContainer&) = delete;
    PoolObjectContainer& operator=(const PoolObjectContainer&) = delete;

    // nameFormat applied to key ("Audio_{0:00000}" with 12 gives "Audio_00012").
    std::string name() const { return Engine::Strings::Format(nameFormat, key); }
    Engine::GameObject* pooledObject() const { return _pooledObject.Get(); }
    void SetPooledObject(Engine::GameObject* object) { _pooledObject = object; }
    bool disposed() const { return _disposed; }

    // Once: OnDispose, then the instance goes back to its pool. Later calls do nothing.
    void Dispose() {
        if (_disposed) return;
        _disposed = true;
        if (Engine::GameObject* instance = _pooledObject.Get()) {
            OnDispose();
            KesPool::Return(name(), instance);
        }
        _pooledObject = nullptr;
    }

    int key;
    std::string nameFormat;

protected:
    virtual void OnLoaded(T* component) = 0;
    virtual void OnDispose() = 0;

    // Requests the instance; a handle owned by a shared_ptr stays alive until the answer is
    // handled, any other handle must outlive it.
    void Load(float lifeTime) {
        std::weak_ptr<PoolObjectContainer> weak = this->weak_from_this();
        const bool shared = !weak.expired();
        PoolObjectContainer* raw = this;
        const std::string assetName = name();
        KesPool::Request(
            assetName,
            [weak, shared, raw, assetName](const ResourceRef& resource, const ResourceArgs&) {
                std::shared_ptr<PoolObjectContainer> keep = weak.lock();
                PoolObjectContainer* self = shared ? keep.get() : raw;
                if (!self) {
                    KesPool::Return(assetName, resource.instance);
                    return;
                }
                self->OnInstance(resource.instance);
            },
            lifeTime);
    }

private:
    void OnInstance(Engine::Object* instance) {
        if (_disposed) {
            KesPool::Return(name(), instance);
            return;
        }
        auto* go = dynamic_cast<Engine::GameObject*>(instance);
        _pooledObject = go;
        OnLoaded(go ? go->GetComponent<T>() : nullptr);
    }

    Engine::Ref<Engine::GameObject> _pooledObject;
    bool _disposed = false;
};

}  // namespace Kestrune::Resource::Pool
