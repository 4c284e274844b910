#pragma once
// The registry of pools by asset name. Main thread.
#include <string>
#include <unordered_map>

#include "engine/core/ref.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/resources/loading/core/resource_info.h"
#include "kestrune/resources/pool/pool_object.h"

namespace Kestrune::Resource::Pool {

class KesPool final : public MonoSingleton<KesPool> {
public:
    // The registered pool of the name (its lifetime unchanged), else a new one: from the given
    // template at once, else loading the asset through KesResource.
    static PoolObject* CreatePool(const std::string& assetName, Engine::Object* templateObject, float lifeTime);
    // Serves `handler` with an inactive copy as soon as the template is there (maybe at once).
    static void Request(const std::string& assetName, ResourceHandler handler, float lifeTime, ResourceArgs args = {});
    static void Request(const std::string& assetName);
    static void Return(const std::string& assetName, Engine::Object* instance);
    static void DestroyPool(const std::string& assetName);
    static bool IsPoolExist(const std::string& assetName);
    static PoolObject* Find(const std::string& assetName);

private:
    void Remove(const std::string& assetName) { _pools.erase(assetName); }
    std::unordered_map<std::string, Engine::Ref<PoolObject>> _pools;
};

}  // namespace Kestrune::Resource::Pool
