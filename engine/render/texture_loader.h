#pragma once
// The "texture" asset kind: .png and .tga files become Texture2D assets named after the file.
namespace Engine {

class AssetLoaderRegistry;

void RegisterTextureLoader(AssetLoaderRegistry& loaders);

}  // namespace Engine
