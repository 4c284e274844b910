#pragma once
// The engine's own asset kinds and types.
namespace Engine {

class AssetLoaderRegistry;
class TypeRegistry;

// "text" (.txt .json .lua .csv .xml), "bytes" (.bytes), "settings" (.asset), "scene" (.scene), "template" (.template).
void RegisterContentLoaders(AssetLoaderRegistry& loaders);
// Engine.SettingsAsset and Engine.TextAsset.
void RegisterContentTypes(TypeRegistry& types);

}  // namespace Engine
