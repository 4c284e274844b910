/*
 * Hands out copies of one template and keeps the returned ones for reuse. Setup takes a template
 * or starts a load that ends in OnLoaded; until then requests wait in a queue. Serve empties the
 * queue, using idle copies before making new ones, and Return puts copies back on the idle stack.
 * _poolSize counts idle and handed-out copies together, and Update compares it with the idle count
 * to decide when the pool has been unused long enough to dispose.
 */
#include "kestrune/resources/pool/pool_object.h"

#include <algorithm>

#include "engine/content/template_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/render/material.h"
#include "kestrune/core/base/kes_error_handler.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune::Resource::Pool {
namespace {

Engine::GameObject* AsGameObject(Engine::Object* o) { return dynamic_cast<Engine::GameObject*>(o); }

}  // namespace

void PoolObject::Setup(const std::string& assetName, Engine::Object* templateObject, float lifeTime,
                       std::function<void(const std::string&)> onDisposeReceiver) {
    _assetName = assetName;
    _lifeTime = lifeTime;
    _onDisposeReceiver = std::move(onDisposeReceiver);
    if (templateObject) {
        _object = templateObject;
        return;
    }
    // Set before the call because the load may answer inside it; OnLoaded then clears the flag,
    // and setting it afterwards would leave it true.
    _loading = true;
    // The notice may come after this pool is destroyed or disposed, so it goes through a Ref and
    // checks _disposed instead of using a bare pointer.
    Engine::Ref<PoolObject> self(this);
    KesResource::Load(assetName, ResourceUser(static_cast<const void*>(this)),
                      [self](const ResourceRef& resource, const ResourceArgs&) {
                          if (PoolObject* pool = self.Get(); pool && !pool->_disposed) pool->OnLoaded(resource);
                      });
}

void PoolObject::OnLoaded(const ResourceRef& resource) {
    // A notice without info changes nothing: _loading stays true, the requests stay queued, and
    // Dispose still withdraws through Unload.
    if (!resource.info) return;
    _loading = false;
    // When a later notice brings a different info, this pool stops being a user of the old one
    // before letting go of it.
    if (_resourceInfo && _resourceInfo != resource.info) _resourceInfo->RemoveUser(ResourceUser(static_cast<const void*>(this)));
    _resourceInfo = resource.info;
    _object = _resourceInfo->Resource.Get();
    Serve();
}

void PoolObject::Request(ResourceHandler handler, ResourceArgs args) {
    if (handler) _requests.emplace_back(std::move(handler), nullptr, std::move(args));
    Serve();
}

Engine::Object* PoolObject::MakeCopy() {
    Engine::Object* source = _object.Get();
    if (auto* material = dynamic_cast<Engine::Material*>(source)) {  // a material pools as plain copies
        Engine::Material* copy = Engine::Runtime::Current().lifecycle().Adopt(material->MakeCopy());
        ++_poolSize;
        return copy;
    }
    const Engine::GameObject* root = AsGameObject(source);
    // A template asset is copied from its root, while a game object is its own root. Any other
    // kind of source gives null, which Serve logs.
    if (auto* tpl = dynamic_cast<Engine::TemplateAsset*>(source)) root = tpl->root();
    if (!root) return nullptr;
    Engine::GameObject* copy = Engine::Instantiate(*root);
    copy->SetName(source->name());
    copy->SetActive(false);
    ++_poolSize;
    return copy;
}

void PoolObject::Serve() {
    if (!_object) return;
    while (!_requests.empty()) {
        // Taken off the queue before its handler runs, because the handler may call Request on
        // this pool and enter Serve again; left at the front, it would be served twice.
        ResourceHandleInfo request = std::move(_requests.front());
        _requests.pop_front();
        Engine::Object* copy = nullptr;
        while (!copy && !_poolObjects.empty()) {
            copy = _poolObjects.back().Get();
            _poolObjects.pop_back();
            // Keeps the count in step: with _poolSize 3 and a dead reference on top of a live one,
            // the dead one is popped, the size becomes 2 and the live copy goes out.
            if (!copy) --_poolSize;  // an idle copy destroyed by someone else
        }
        if (!copy) copy = MakeCopy();
        if (!copy) {
            Engine::Debug::LogError("無法複製物件 !! " + _assetName);
            // The request is dropped without its handler being called, and the next one gets its
            // turn.
            continue;
        }
        request.OnLoaded(_object->name(), ResourceRef{nullptr, copy});
        // The handler may have disposed this pool, which must not hand out copies after that.
        if (_disposed) return;
    }
}

bool PoolObject::IsIdle(const Engine::Object* instance) const {
    return std::any_of(_poolObjects.begin(), _poolObjects.end(), [&](const auto& r) { return r.Get() == instance; });
}

void PoolObject::Return(Engine::Object* instance) {
    if (!instance) {  // nothing to keep: a null would stand in the idle list
        Engine::Debug::LogWarning("PoolObject.Return: no object to return");
        return;
    }
    // A second entry for the same instance would let Serve give it to two requesters at once.
    if (IsIdle(instance)) {
        Engine::Debug::LogWarning("歸還物件名稱：" + instance->name() + "\n物件已在此物件池 !! ");
        std::string second = "正常情況不應該發生 !! 請洽相關人員處理";
        const std::string trace = KesErrorHandler::GetScriptTraceback();
        if (!trace.empty()) second += "\nScript trace: " + trace + "\n";
        Engine::Debug::LogWarning(second);
        return;
    }
    _poolObjects.emplace_back(instance);
    // A material has no transform or active state, so it only joins the list.
    if (Engine::GameObject* go = AsGameObject(instance)) {
        go->transform()->SetParent(transform());
        go->SetActive(false);
    }
}

void PoolObject::DropDestroyedIdleCopies() {
    const auto before = _poolObjects.size();
    std::erase_if(_poolObjects, [](const auto& r) { return !r; });
    // Both numbers fall together: 5 idle references with 2 dead and a _poolSize of 6 become 3 and
    // 4, still one copy out.
    _poolSize -= static_cast<int>(before - _poolObjects.size());
}

void PoolObject::Update() {
    // A lifetime of 0 means the pool never expires by itself.
    if (_disposed || _lifeTime == 0) return;
    DropDestroyedIdleCopies();
    // Idle time counts only while every copy is home, and a single copy out resets it, so a
    // lifetime of 10 needs 10 unbroken seconds. A pool that has made no copies also counts as
    // idle, since 0 equals 0.
    if (static_cast<int>(_poolObjects.size()) == _poolSize)
        _idleTime += static_cast<float>(Engine::Time::deltaTime());
    else
        _idleTime = 0;
    if (_idleTime >= _lifeTime) Dispose();
}

void PoolObject::Dispose() {
    if (_disposed) return;
    // Set before the callback and the destruction, so a nested Dispose returns at once.
    _disposed = true;
    if (_onDisposeReceiver) _onDisposeReceiver(gameObject()->name());
    // Only idle copies are destroyed. Those handed out stay with their holders, and
    // KesPool::Return destroys them if no pool has the name by then.
    for (auto& copy : _poolObjects)
        if (Engine::Object* o = copy.Get()) Engine::Destroy(o);
    _poolObjects.clear();
    _requests.clear();
    const ResourceUser me(static_cast<const void*>(this));
    // A loaded asset is released through its info, a pending one through Unload. A pool given its
    // template at Setup has neither and skips both.
    if (_resourceInfo)
        _resourceInfo->RemoveUser(me);
    else if (_loading)
        KesResource::Unload(_assetName, me);  // leave the asset that has not arrived yet
    _resourceInfo.reset();
    Engine::Destroy(gameObject());
}

}  // namespace Kestrune::Resource::Pool
