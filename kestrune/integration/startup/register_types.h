#pragma once
// Start-up's types, and what the client installs before the first scene runs.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// InitScene, Main, CryptSettings and the patch screen (idempotent).
void RegisterStartupTypes(Engine::TypeRegistry& registry);

// The cipher's keys from CryptSettings, the scripts' content from the resource settings, the
// audio switches that focus handling turns and the script functions the connection calls.
void InstallStartupProviders();

}  // namespace Kestrune
