#pragma once
// Registers every type and asset loader the client's content and scripts can name.
namespace Engine {
class AssetLoaderRegistry;
class TypeRegistry;
}  // namespace Engine

namespace Kestrune::App {

void RegisterApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry& loaders);

}  // namespace Kestrune::App
