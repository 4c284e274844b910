/*
 * Exposes LuaHelper and TextEncoding to scripts through the engine's type registry.
 * RegisterLuaHelperScriptBindings is the entry point: it makes sure the math types and
 * TextEncoding are there, then binds LuaHelper, and finally hands over to the LuaOut bindings. The
 * registry is the shared state, and it is consulted before the math types, TextEncoding and
 * LuaHelper are bound so that a repeated call does not bind them twice.
 */
#include "kestrune/core/luahelper/luahelper_bindings.h"

#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script/script_math.h"
#include "kestrune/core/luahelper/lua_helper.h"
#include "kestrune/core/luahelper/lua_out.h"

namespace Kestrune {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using IO::TextEncoding;

// The string literals are the names scripts use, so changing one breaks the scripts that call it,
// whereas a renamed C++ method only needs its pointer updated here.
void BindLuaHelper(Engine::TypeRegistry& registry) {
    // The lambdas fix the parameter types the binder sees, such as const std::string& for text and
    // const Bytes& for binary data, and forward to the helper. CheckVersionOnConnectFail is the
    // only property given a setter.
    Bind<LuaHelper>(registry, Engine::ScriptHolding::StaticOnly)
        .Static("InitAppDefine", &LuaHelper::InitAppDefine)
        .Static("IfDefine", [](const std::string& d) { return LuaHelper::IfDefine(d); })
        .StaticProperty("IsIPhonePlatform", &LuaHelper::IsIPhonePlatform)
        .StaticProperty("IsAndroidPlatform", &LuaHelper::IsAndroidPlatform)
        .StaticProperty("IsStandalone", &LuaHelper::IsStandalone)
        .StaticProperty("IsMacOS", &LuaHelper::IsMacOS)
        .StaticProperty("IsEditor", &LuaHelper::IsEditor)
        .Static("GetEncoding", &LuaHelper::GetEncoding)
        .Static("GetString", [](const TextEncoding& e, const Bytes& b) { return LuaHelper::GetString(e, b); })
        .Static("StringToBytes", [](const TextEncoding& e, const std::string& s) { return LuaHelper::StringToBytes(e, s); })
        .Static("FloatToBytes", &LuaHelper::FloatToBytes)
        .Static("Int64ToString", &LuaHelper::Int64ToString)
        .Static("UInt64ToString", &LuaHelper::UInt64ToString)
        .Static("StringToInt64", [](const std::string& s) { return LuaHelper::StringToInt64(s); })
        .Static("StringToUInt64", [](const std::string& s) { return LuaHelper::StringToUInt64(s); })
        .Static("GuidToString", &LuaHelper::GuidToString)
        .Static("StringToGuid", [](const std::string& s) { return LuaHelper::StringToGuid(s); })
        .Static("ToLowerCase", [](const std::string& s) { return LuaHelper::ToLowerCase(s); })
        .Static("ToUpperCase", [](const std::string& s) { return LuaHelper::ToUpperCase(s); })
        .Static("GetSafeAreaScale", &LuaHelper::GetSafeAreaScale)
        .Static("Map", &LuaHelper::Map)
        .Static("MixColor", &LuaHelper::MixColor)
        .Static("InvokeDelegate", &LuaHelper::InvokeDelegate)
        .StaticProperty("AppVersion", &LuaHelper::AppVersion)
        .Static("GetAppVersion", &LuaHelper::GetAppVersion)
        .Static("NeedDecryptBinaryData", &LuaHelper::NeedDecryptBinaryData)
        .Static("GetResourceRemoteUrl", &LuaHelper::GetResourceRemoteUrl)
        .Static("GetUIPatchText", &LuaHelper::GetUIPatchText)
        .Static("ShowAppVersionNotExist", &LuaHelper::ShowAppVersionNotExist)
        .Static("ShowInitializationError", &LuaHelper::ShowInitializationError)
        .Static("ShowPatchUICheck", &LuaHelper::ShowPatchUICheck)
        .Static("GetText", &LuaHelper::GetText)
        .Static("GetTexture", &LuaHelper::GetTexture)
        .StaticProperty("CheckVersionOnConnectFail", &LuaHelper::CheckVersionOnConnectFail,
                        &LuaHelper::SetCheckVersionOnConnectFail);
}

}  // namespace

void RegisterLuaHelperScriptBindings(Engine::TypeRegistry& registry) {
    // Color stands for the whole set of math types: when it is registered, the set is taken as
    // present.
    if (registry.Of<Engine::Color>() == nullptr) Engine::Script::RegisterScriptMathTypes(registry);
    registry.Register<TextEncoding>("Kestrune.IO.TextEncoding");
    // A holding other than None is taken to mean that the type was bound earlier. Register comes
    // first so that Get has an entry to inspect.
    if (registry.Get<TextEncoding>().script.holding == Engine::ScriptHolding::None)
        Bind<TextEncoding>(registry, Engine::ScriptHolding::Value).Property("EncodingName", &TextEncoding::Name);
    registry.Register<LuaHelper>("LuaHelper");
    if (registry.Get<LuaHelper>().script.holding == Engine::ScriptHolding::None) BindLuaHelper(registry);
    // Runs on every call, with no check on this side.
    RegisterLuaOutScriptBindings(registry);
}

}  // namespace Kestrune
