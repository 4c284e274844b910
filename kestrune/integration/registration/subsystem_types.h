#pragma once
// The registrations of the subsystems built on the core ones; RegisterApplicationTypes calls
// them after the core registrations, types before script bindings within each.
namespace Engine {
class AssetLoaderRegistry;
class TypeRegistry;
}  // namespace Engine

namespace Kestrune {

void RegisterCharacterActorApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // character actor, entity movement, animation
void RegisterCharacterQueriesApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // culling, mini-map, collision queries
void RegisterUiApplicationTypes(Engine::TypeRegistry& types,
                                Engine::AssetLoaderRegistry& loaders);  // UI core
void RegisterUiTextApplicationTypes(
    Engine::TypeRegistry& types, Engine::AssetLoaderRegistry& loaders);  // UI text, rich text, mesh effects
void RegisterRenderApplicationTypes(Engine::TypeRegistry& types,
                                    Engine::AssetLoaderRegistry& loaders);  // render pipeline and features

void RegisterCharacterAppearanceApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // character appearance, avatar data, combining

void RegisterUiTexturesApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // UI textures, name plates, flip-book

void RegisterRenderInstancingApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // instanced rendering, compute culling, mesh baker

void RegisterRenderSettingsApplicationTypes(
    Engine::TypeRegistry& types,
    Engine::AssetLoaderRegistry& loaders);  // graphics settings, highlight, material helpers, small components

}  // namespace Kestrune
