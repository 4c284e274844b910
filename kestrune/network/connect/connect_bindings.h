#pragma once
// Script bindings of the game-server connection: Kestrune.Network.KesConnect, the global
// ConnectHelper table, and (through them) Kestrune.Network.ByteBuffer.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Network {

void RegisterConnectScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Network
