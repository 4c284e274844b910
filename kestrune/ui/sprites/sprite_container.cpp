/*
 * Turns the authored atlas list into a two-level map and answers sprite lookups from it. Lookups
 * read only that map, so Initialize has to run first, and again after the list changes.
 */
#include "kestrune/ui/sprites/sprite_container.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"

namespace Kestrune::UI {

void SpriteContainer::Initialize() {
    _spriteTable.clear();
    for (const AtlasInfo& info : _atlaseInfos) {
        auto& sprites = _spriteTable[info._name];
        const Engine::SpriteAtlas* atlas = info._atlas.Get();
        // An unset atlas leaves an empty inner map behind: lookups there find nothing, and a later
        // record with the same name can still fill it.
        if (!atlas) continue;
        for (const auto& sprite : atlas->Sprites()) sprites.try_emplace(sprite->name(), sprite.get());
    }
    initialized_ = true;
}

Engine::Sprite* SpriteContainer::GetSprite(std::string_view atlasName, std::string_view spriteName) const {
    // The maps compare with std::less<>, so find takes the string_view directly and no temporary
    // std::string is built.
    auto atlas = _spriteTable.find(atlasName);
    if (atlas == _spriteTable.end()) return nullptr;
    auto sprite = atlas->second.find(spriteName);
    return sprite == atlas->second.end() ? nullptr : sprite->second.Get();
}

void SpriteContainer::SetSprite(Engine::SpriteImage& image, std::string_view atlasName,
                                std::string_view spriteName) const {
    if (Engine::Sprite* sprite = GetSprite(atlasName, spriteName)) image.sprite = sprite;
}

void RegisterUiSpritesTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    r.Register<SpriteContainer::AtlasInfo>("Kestrune.UI.SpriteContainer.AtlasInfo")
        .Field("_name", &SpriteContainer::AtlasInfo::_name)
        .Field("_atlas", &SpriteContainer::AtlasInfo::_atlas);
    r.Register<SpriteContainer, Engine::SettingsAsset>("Kestrune.UI.SpriteContainer")
        .Field("_atlaseInfos", &SpriteContainer::_atlaseInfos);
}

}  // namespace Kestrune::UI
