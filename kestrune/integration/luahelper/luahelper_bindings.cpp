/*
 * Puts the static helpers of LuaHelper in front of scripts as one global class, along with the
 * text encoding values they take and the LuaOut holders. Registration runs from the engine's
 * bindings to TextEncoding, then LuaHelper, then LuaOut; TextEncoding and LuaHelper are filled in
 * only while they have no script holding. Most entries forward straight to a static function. The
 * ones that create meshes or materials also pass ownership to the engine's lifecycle, because the
 * script does not own what it gets back.
 */
#include "kestrune/integration/luahelper/luahelper_bindings.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script_bindings/engine_script_bindings.h"
#include "engine/tween/tween.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/luahelper/lua_out.h"

namespace Kestrune {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using IO::TextEncoding;

void BindLuaHelper(Engine::TypeRegistry& registry) {
    // The chain adds members to one static-only class, so scripts get no instance of it. A
    // function address is bound with the signature it has, while a lambda fixes the parameter
    // types the binder deduces, std::string for instance, and then forwards. A property with one
    // accessor can only be read; CheckVersionOnConnectFail also has a setter.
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
        .Static("SetRefrectionUVOffsetIntensity", &LuaHelper::SetRefrectionUVOffsetIntensity)
        .Static("ChangeValuesForceFloat",
                [](const std::shared_ptr<Engine::Tween>& tweener, float from, float to, float newDuration) {
                    // The helper takes a raw pointer, so an empty shared_ptr reaches it as null,
                    // and it gains no share in the tween's ownership.
                    LuaHelper::ChangeValuesForceFloat(tweener.get(), from, to, newDuration);
                })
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
    // Meshes and material copies made for scripts belong to the engine until destroyed.
    Bind<LuaHelper>(registry, Engine::ScriptHolding::StaticOnly)
        .Static("GenerateMapMesh", [](int quadrangleCount) {
            // The runtime is looked up on each call and not at registration, so the mesh goes to
            // whichever runtime is current when the script asks for it.
            return Engine::Runtime::Current().lifecycle().Adopt(LuaHelper::GenerateMapMesh(quadrangleCount));
        })
        .Static("InstanceSpecialShareMaterials",
                [](const std::vector<Engine::Material*>& sharedMaterials, const std::vector<std::string>& exceptKey) {
                    // The result has two parts: `copies` holds the new materials to be handed
                    // over, and `materials` is the list the script gets back.
                    LuaHelper::SpecialShareMaterials made =
                        LuaHelper::InstanceSpecialShareMaterials(sharedMaterials, exceptKey);
                    Engine::Lifecycle& lifecycle = Engine::Runtime::Current().lifecycle();
                    // Each copy has to leave `made` here, because `made` is destroyed when the
                    // lambda returns and would take with it any copy it still owned.
                    for (auto& copy : made.copies) lifecycle.Adopt(std::move(copy));
                    return made.materials;
                });
}

}  // namespace

// Has to run before the other registrations that add members to LuaHelper, such as
// GetAnimationNames or BlitRenderTexture. Those bind the class too and so give it a holding, and
// the check below would then skip the whole main set.
void RegisterLuaHelperScriptBindings(Engine::TypeRegistry& registry) {
    Engine::RegisterEngineScriptBindings(registry);  // Engine.Object, Engine.Mesh, Engine.Tween and the math types
    registry.Register<TextEncoding>("Kestrune.IO.TextEncoding");
    // A holding of None means nothing has bound the type yet. On a second call for the same
    // registry the holding is Value, so EncodingName is not added twice.
    if (registry.Get<TextEncoding>().script.holding == Engine::ScriptHolding::None)
        Bind<TextEncoding>(registry, Engine::ScriptHolding::Value).Property("EncodingName", &TextEncoding::Name);
    registry.Register<LuaHelper>("LuaHelper");
    // The same check covers both Bind chains in BindLuaHelper: the first call finds None and runs
    // them, a later one finds StaticOnly and adds nothing.
    if (registry.Get<LuaHelper>().script.holding == Engine::ScriptHolding::None) BindLuaHelper(registry);
    RegisterLuaOutScriptBindings(registry);
}

}  // namespace Kestrune
