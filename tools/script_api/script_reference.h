#pragma once
// The script reference (docs/SCRIPT_API.md): what the game's scripts can reach, written from the
// type registry's script classes and the framework's declared script functions.
#include <string>

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Tools {

// The reference of the classes in `types`.
std::string WriteScriptReference(const Engine::TypeRegistry& types);

// The reference of the application's own registration (RegisterApplicationTypes).
std::string ApplicationScriptReference();

}  // namespace Kestrune::Tools
