/*
 * Converts pixel rectangles to texture coordinates, builds an atlas's sprites from its authored
 * data, and registers the types with their field names. GetSprite goes through Sprites(), so
 * whichever of the two is called first triggers the single build.
 */
#include "engine/ui/sprite.h"

#include "engine/types/type_registry.h"

namespace Engine {

Rect Sprite::uvRect() const {
    const Texture2D* t = texture.Get();
    if (!t || t->width() <= 0 || t->height() <= 0) return Rect(0, 0, 1, 1);
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // A rectangle at x 32 and 64 wide in a texture 128 wide gives x 0.25 and width 0.5.
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

// The list is filled once, so `texture` and `sprites` must be set before the first call. Each
// sprite is its own heap object owned by the atlas, so pointers from GetSprite stay valid as long
// as the atlas lives.
const std::vector<std::unique_ptr<Sprite>>& SpriteAtlas::Sprites() const {
    if (!isBuilt_) {
        isBuilt_ = true;
        built_.reserve(sprites.size());
        for (const SpriteData& data : sprites) {
            auto sprite = std::make_unique<Sprite>();
            sprite->SetName(data.name);
            sprite->texture = texture;
            sprite->rect = data.rect;
            sprite->border = data.border;
            sprite->pivot = data.pivot;
            built_.push_back(std::move(sprite));
        }
    }
    return built_;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& sprite : Sprites())
        if (sprite->name() == name) return sprite.get();
    return nullptr;
}

void RegisterSpriteTypes(TypeRegistry& r) {
    r.Register<Sprite, Object>("Engine.Sprite")
        .Field("texture", &Sprite::texture)
        .Field("rect", &Sprite::rect)
        .Field("border", &Sprite::border)
        .Field("pivot", &Sprite::pivot);
    r.Register<SpriteData>("Engine.SpriteData")
        .Field("name", &SpriteData::name)
        .Field("rect", &SpriteData::rect)
        .Field("border", &SpriteData::border)
        .Field("pivot", &SpriteData::pivot);
    r.Register<SpriteAtlas, SettingsAsset>("Engine.SpriteAtlas")
        .Field("texture", &SpriteAtlas::texture)
        .Field("sprites", &SpriteAtlas::sprites);
}

}  // namespace Engine
