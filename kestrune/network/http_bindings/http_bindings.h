#pragma once
// Script bindings of KesHttp and its download state (once per registry).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Network::Http {

void RegisterHttpScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Network::Http
