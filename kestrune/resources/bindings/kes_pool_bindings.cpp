/*
 * Makes the object pools callable from scripts: KesPool's static services, the PoolObject handles
 * and the container of pooled audio sources. RegisterKesPoolScriptBindings registers the pool
 * types first and then binds them, skipping what is already bound, so it can be called again. The
 * lambdas turn script functions, tables and object arguments into C++ values before they call the
 * pool.
 */
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/script/bind.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/resources/bindings/resource_bindings_parts.h"
#include "kestrune/resources/bindings/script_values.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/pool_object_container.h"
#include "kestrune/resources/pool/register_types.h"

namespace Kestrune::Resource {
namespace {
using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::LuaTable;
using Pool::KesPool;
using Pool::PoolObject;

// Has no check of its own and relies on the caller's test of KesPool. The shorter Request overload
// passes an empty argument list.
void BindPool(Engine::TypeRegistry& registry) {
    Bind<PoolObject>(registry)
        .Method("Request",
                [](PoolObject& p, const LuaFunction& handler) { p.Request(ToHandler(handler), {}); })
        .Method("Request", [](PoolObject& p, const LuaFunction& handler,
                              const LuaTable& args) { p.Request(ToHandler(handler), ToArgs(args)); })
        .Method("Return", [](PoolObject& p, ObjectArg instance) { p.Return(instance.object); })
        .Method("Dispose", &PoolObject::Dispose);
}

// The handle base of the services whose instances carry a component T.
template <class T>
void BindContainer(Engine::TypeRegistry& registry) {
    using C = Pool::PoolObjectContainer<T>;
    // A holding other than None is taken to mean that this container type is already bound.
    if (registry.Get<C>().script.holding != Engine::ScriptHolding::None) return;
    Bind<C>(registry)
        .Property(
            "key", [](const C& c) { return c.key; }, [](C& c, int key) { c.key = key; })
        .Property("name", &C::name)
        .Property("disposed", &C::disposed)
        .Property("pooledObject", &C::pooledObject,
                  [](C& c, Engine::GameObject* go) { c.SetPooledObject(go); })
        .Method("Dispose", &C::Dispose);
}

}  // namespace

void RegisterKesPoolScriptBindings(Engine::TypeRegistry& registry) {
    // Must come first, since the checks and bindings below look these types up in the registry.
    Pool::RegisterPoolTypes(registry);
    // Placed before the early return and guarded by its own check, so the audio container is bound
    // even if KesPool already was.
    BindContainer<Engine::AudioSource>(registry);
    // One check covers both PoolObject and KesPool, which are bound together below.
    if (registry.Get<KesPool>().script.holding != Engine::ScriptHolding::None) return;
    BindPool(registry);
    Engine::Script::Bind<KesPool>(registry)
        .Static("CreatePool",
                [](const std::string& name, ObjectArg templateObject, float lifeTime) {
                    // ObjectArg is unwrapped to its object here, and the script receives whatever
                    // CreatePool returns.
                    return KesPool::CreatePool(name, templateObject.object, lifeTime);
                })
        .Static("Request", [](const std::string& name) { KesPool::Request(name); })
        .Static("Request", [](const std::string& name, const LuaFunction& handler,
                              float lifeTime) { KesPool::Request(name, ToHandler(handler), lifeTime); })
        .Static(
            "Request",
            [](const std::string& name, const LuaFunction& handler, float lifeTime, const LuaTable& args) {
                // Arguments come after the lifetime, so a script that passes a table must give a
                // lifetime too.
                KesPool::Request(name, ToHandler(handler), lifeTime, ToArgs(args));
            })
        .Static("Return",
                [](const std::string& name, ObjectArg instance) { KesPool::Return(name, instance.object); })
        .Static("DestroyPool", [](const std::string& name) { KesPool::DestroyPool(name); })
        .Static("IsPoolExist", [](const std::string& name) { return KesPool::IsPoolExist(name); });
    // Stays behind the check above, so it runs together with the static bindings and is not
    // repeated.
    Bindings::BindInstance<KesPool>(registry);
}

}  // namespace Kestrune::Resource
