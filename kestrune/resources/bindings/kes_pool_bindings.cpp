#include <string>

#include "engine/script/bind.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/resources/bindings/resource_bindings_parts.h"
#include "kestrune/resources/bindings/script_values.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"

namespace Kestrune::Resource {
namespace {
using Engine::Script::LuaFunction;
using Engine::Script::LuaTable;
using Pool::KesPool;

}  // namespace

void RegisterKesPoolScriptBindings(Engine::TypeRegistry& registry) {
    Pool::RegisterPoolTypes(registry);
    if (registry.Get<KesPool>().script.holding != Engine::ScriptHolding::None) return;
    Engine::Script::Bind<KesPool>(registry)
        .Static("Request", [](const std::string& name) { KesPool::Request(name); })
        .Static("Request", [](const std::string& name, const LuaFunction& handler, float lifeTime) {
            KesPool::Request(name, ToHandler(handler), lifeTime);
        })
        .Static("Request", [](const std::string& name, const LuaFunction& handler, float lifeTime, const LuaTable& args) {
            KesPool::Request(name, ToHandler(handler), lifeTime, ToArgs(args));
        })
        .Static("Return", [](const std::string& name, ObjectArg instance) { KesPool::Return(name, instance.object); })
        .Static("DestroyPool", [](const std::string& name) { KesPool::DestroyPool(name); })
        .Static("IsPoolExist", [](const std::string& name) { return KesPool::IsPoolExist(name); });
    Bindings::BindInstance<KesPool>(registry);
}

}  // namespace Kestrune::Resource
