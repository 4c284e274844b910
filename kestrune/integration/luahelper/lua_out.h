#pragma once
// Ready-made out-parameter holders for scripts: LuaOut.Int32 etc. Each VM gets one holder per kind,
// made on first read; `Null` reads as nil.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class LuaOut {
public:
    LuaOut() = delete;
};

// The global script class LuaOut with Null, Boolean, SByte, Int16, Int32, Int64, Byte, UInt16,
// UInt32, UInt64, RaycastHit (Engine.RaycastHit), Vector2 and Vector3.
void RegisterLuaOutScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
