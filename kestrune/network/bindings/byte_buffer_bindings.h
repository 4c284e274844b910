#pragma once
// Script bindings of the packet buffer: Kestrune.Network.ByteBuffer and the
// Kestrune.Network.TextEncoding table (ASCII, UTF8, Unicode, BigEndianUnicode).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Network {

void RegisterByteBufferScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Network
