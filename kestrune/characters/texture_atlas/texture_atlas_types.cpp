/*
 * Describes the atlas and its rectangles to the type registry, then offers the two lookups to
 * scripts. The binding step calls the registration itself, so a caller that needs both can call it
 * alone.
 */
#include "kestrune/characters/texture_atlas/texture_atlas_types.h"

#include <string>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/texture_atlas/texture_atlas.h"

namespace Kestrune {

void RegisterTextureAtlasTypes(Engine::TypeRegistry& registry) {
    // Other code may have registered Engine::Rect already, so it is described only when absent. It
    // comes before RectInfo, which has a field of that type.
    if (registry.Of<Engine::Rect>() == nullptr)
        registry.Register<Engine::Rect>("Engine.Rect")
            .Field("x", &Engine::Rect::x)
            .Field("y", &Engine::Rect::y)
            .Field("width", &Engine::Rect::width)
            .Field("height", &Engine::Rect::height);
    registry.Register<RectInfo>("Kestrune.RectInfo")
        .Field("name", &RectInfo::name)
        .Field("rect", &RectInfo::rect);
    registry.Register<TextureAtlas, Engine::SettingsAsset>("Kestrune.TextureAtlas")
        .Field("atlas", &TextureAtlas::atlas)
        .Field("rectInfos", &TextureAtlas::rectInfos);
}

void RegisterTextureAtlasScriptBindings(Engine::TypeRegistry& registry) {
    // Must come first, because the checks below read the registry entries it creates.
    RegisterTextureAtlasTypes(registry);
    // An atlas that is already bound ends the call here, so nothing is bound twice.
    if (registry.Get<TextureAtlas>().script.holding != Engine::ScriptHolding::None) return;
    // The atlas hands rectangles to scripts as values.
    if (registry.Get<Engine::Rect>().script.holding == Engine::ScriptHolding::None)
        Engine::Script::Bind<Engine::Rect>(registry, Engine::ScriptHolding::Value)
            .Ctor([](float x, float y, float width, float height) {
                return Engine::Rect(x, y, width, height);
            });
    Engine::Script::Bind<TextureAtlas>(registry)
        .Method("GetRect",
                [](const TextureAtlas& self, const std::string& name) { return self.GetRect(name); })
        .Method("GetRectVector4",
                [](const TextureAtlas& self, const std::string& name) { return self.GetRectVector4(name); });
}

}  // namespace Kestrune
