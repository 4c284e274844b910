#pragma once
// Registers every type, asset loader and script binding of the client: the one registration the
// application, its tools and its tests use.
namespace Engine {
class AssetLoaderRegistry;
class TypeRegistry;
}  // namespace Engine

namespace Kestrune {

void RegisterApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry& loaders);

}  // namespace Kestrune
