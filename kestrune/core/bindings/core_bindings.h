#pragma once
// Script bindings of the core framework classes: each function adds the script members of one
// module's classes to the type registry (once per registry).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Bindings {

void RegisterCryptoScriptBindings(Engine::TypeRegistry& registry);      // KesCrypt, RSAPadding, RSAPublicCryptor, CRC
void RegisterTextFilterScriptBindings(Engine::TypeRegistry& registry);  // DFAEngine, IllegalWordsEngine, KesTextChecker
void RegisterIOScriptBindings(Engine::TypeRegistry& registry);          // LuaBinaryReader/Writer, LuaMemoryStream, LuaFileStream
void RegisterDateTimeScriptBindings(Engine::TypeRegistry& registry);    // LuaDateTime
void RegisterLogScriptBindings(Engine::TypeRegistry& registry);         // LogManager (with Instance), ELogLevel
void RegisterSettingScriptBindings(Engine::TypeRegistry& registry);     // KesSetting
void RegisterErrorHandlerScriptBindings(Engine::TypeRegistry& registry);  // KesErrorHandler

// All of the above.
void RegisterCoreScriptBindings(Engine::TypeRegistry& registry);

// The static "Instance" of BrightnessControl, SettingSystem, InstancedRendererManager and KesUI,
// added to their script classes. Bindings skip a class that is already visible, so this runs
// after the registrations that bind those classes' other members.
void RegisterSingletonInstanceScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Bindings
