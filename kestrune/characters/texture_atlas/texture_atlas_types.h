#pragma once
// Registers TextureAtlas and RectInfo (content fields) and binds TextureAtlas for scripts
// (Kestrune.TextureAtlas). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterTextureAtlasTypes(Engine::TypeRegistry& registry);
void RegisterTextureAtlasScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
