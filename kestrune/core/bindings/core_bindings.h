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
void RegisterDeviceScriptBindings(Engine::TypeRegistry& registry);      // BrightnessControl

// All of the above.
void RegisterCoreScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Bindings
