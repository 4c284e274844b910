/*
 * Keeps one pool for each asset name and routes requests, returns and disposal to it. Both Request
 * overloads go through CreatePool, which asks Find first, so later requests for a name share the
 * pool already there. Entries leave the map through the callback given to Setup or when Find meets
 * a dead one.
 */
#include "kestrune/resources/pool/kes_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/text/format.h"
#include "kestrune/core/base/kes_error_handler.h"

namespace Kestrune::Resource::Pool {
namespace {

void LogAbnormal() {
    std::string text = "正常情況不應該發生 !! 請洽相關人員處理";
    const std::string trace = KesErrorHandler::GetScriptTraceback();
    if (!trace.empty()) text += "\nScript trace: " + trace + "\n";
    Engine::Debug::LogError(text);
}

}  // namespace

PoolObject* KesPool::Find(const std::string& assetName) {
    KesPool* registry = Current();
    if (!registry) return nullptr;
    auto it = registry->_pools.find(assetName);
    if (it == registry->_pools.end()) return nullptr;
    PoolObject* pool = it->second.Get();
    // A pool can be destroyed or disposed while its entry still stands. Erasing the entry here
    // lets CreatePool build a new pool under the same name.
    if (!pool || pool->IsDisposed()) {
        registry->_pools.erase(it);
        return nullptr;
    }
    return pool;
}

PoolObject* KesPool::CreatePool(const std::string& assetName, Engine::Object* templateObject, float lifeTime) {
    if (PoolObject* existing = Find(assetName)) return existing;
    KesPool* registry = Instance();
    auto* go = Engine::GameObject::Create(templateObject ? templateObject->name() : assetName);
    go->transform()->SetParent(registry->transform());
    auto* pool = go->AddComponent<PoolObject>();
    // Entered before Setup starts a load, so a Find made during that load already meets this pool.
    registry->_pools[assetName] = pool;
    // The pool keeps this callback for its whole life, so it holds a Ref and checks it, in case
    // the registry is gone by then.
    Engine::Ref<KesPool> self(registry);
    pool->Setup(assetName, templateObject, lifeTime, [self](const std::string& name) {
        if (KesPool* r = self.Get()) r->Remove(name);
    });
    return pool;
}

void KesPool::Request(const std::string& assetName, ResourceHandler handler, float lifeTime, ResourceArgs args) {
    CreatePool(assetName, nullptr, lifeTime)->Request(std::move(handler), std::move(args));
}

// Prepares the pool ahead of use: no handler is queued, and a lifetime of 0 keeps a new pool from
// expiring by itself.
void KesPool::Request(const std::string& assetName) { CreatePool(assetName, nullptr, 0); }

void KesPool::Return(const std::string& assetName, Engine::Object* instance) {
    if (!instance || instance->IsDestroyRequested()) {
        Engine::Debug::LogError(Engine::Strings::Format("歸還的物件為空值! AssetName：{0}", assetName));
        LogAbnormal();
        return;
    }
    PoolObject* pool = Find(assetName);
    if (!pool) {
        Engine::Debug::LogError("歸還物件名稱：" + instance->name() + "\n找不到此物件池 !! " + assetName);
        LogAbnormal();
        // With no pool to keep it, the instance would stay in the scene without an owner.
        Engine::Destroy(instance);
        return;
    }
    pool->Return(instance);
}

void KesPool::DestroyPool(const std::string& assetName) {
    if (PoolObject* pool = Find(assetName)) pool->Dispose();
}

bool KesPool::IsPoolExist(const std::string& assetName) { return Find(assetName) != nullptr; }

}  // namespace Kestrune::Resource::Pool
