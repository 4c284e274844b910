/*
 * Makes the connection class and the endpoint helper available to scripts. The entry point binds
 * the byte buffer first, then KesConnect as an object that scripts construct, then ConnectHelper
 * as static functions only. Each of the two binders here registers its type before reading the
 * type's script holding, and stops if one is already set.
 */
#include "kestrune/network/connect/connect_bindings.h"

#include "engine/core/core_types.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/types/type_registry.h"
#include "kestrune/network/bindings/byte_buffer_bindings.h"
#include "kestrune/network/connect/connect_helper.h"
#include "kestrune/network/connect/kes_connect.h"

namespace Kestrune::Network {
namespace {

using Engine::Script::Bind;
using Engine::Script::Bytes;

void BindKesConnect(Engine::TypeRegistry& registry) {
    registry.Register<KesConnect>(KesConnect::FullName);
    if (registry.Get<KesConnect>().script.holding != Engine::ScriptHolding::None) return;
    // The lambdas adapt Connect and Send to the argument types a script passes, and the
    // constructor goes through KesConnect::New.
    Bind<KesConnect>(registry)
        .Ctor([] { return KesConnect::New(); })
        .Method("Connect", [](KesConnect& c, const std::string& endpoint) { c.Connect(endpoint); })
        .Method("Disconnect", &KesConnect::Disconnect)
        .Method("Send", [](KesConnect& c, const Bytes& bytes) { c.Send(bytes); })
        .Method("Dispose", &KesConnect::Dispose)
        .Method("OnConnect", &KesConnect::OnConnect)
        .Method("OnDisconnect", &KesConnect::OnDisconnect)
        .Property("PreferIPv6", &KesConnect::PreferIPv6, &KesConnect::SetPreferIPv6)
        .Property("Timeout", &KesConnect::Timeout, &KesConnect::SetTimeout)
        .Property("IsConnected", &KesConnect::IsConnected);
}

void BindConnectHelper(Engine::TypeRegistry& registry) {
    // Core types are registered before ConnectHelper, which names an engine class as its base.
    Engine::RegisterCoreTypes(registry);
    RegisterConnectHelperTypes(registry);
    if (registry.Get<ConnectHelper>().script.holding != Engine::ScriptHolding::None) return;
    // Scripts get no constructor here; both functions act on whichever helper is currently awake.
    Bind<ConnectHelper>(registry)
        .Table("")
        .Static("GetConnectionEndpoint", [] { return ConnectHelper::GetConnectionEndpoint(); })
        .Static("SetConnectionEndpoint", [](const std::string& endpoint) { ConnectHelper::SetConnectionEndpoint(endpoint); });
}

}  // namespace

void RegisterConnectScriptBindings(Engine::TypeRegistry& registry) {
    RegisterByteBufferScriptBindings(registry);
    BindKesConnect(registry);
    BindConnectHelper(registry);
}

}  // namespace Kestrune::Network
