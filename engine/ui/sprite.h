#pragma once
// Sprite: a rectangle of a texture (pixels, origin at the bottom left) with its border (left,
// bottom, right, top, in pixels: the parts that do not stretch) and its pivot (a fraction of the
// rectangle). SpriteAtlas: a content asset that cuts one texture into named sprites:
//   {"kind": "settings", "type": "Engine.SpriteAtlas", "fields": {"texture": {"asset": "UI/common.png"},
//    "sprites": [{"name": "button", "rect": {"x": 0, "y": 0, "width": 32, "height": 32},
//                 "border": [4, 4, 4, 4], "pivot": [0.5, 0.5]}]}}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

class TypeRegistry;

class Sprite : public Object {
public:
    Ref<Texture2D> texture;
    Rect rect;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle in texture coordinates (0..1); the whole texture when it has no size.
    Rect uvRect() const;
};

struct SpriteData {
    std::string name;
    Rect rect;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
};

class SpriteAtlas : public SettingsAsset {
public:
    Ref<Texture2D> texture;
    std::vector<SpriteData> sprites;

    // The sprites in authored order (made from `sprites` on first use and kept).
    const std::vector<std::unique_ptr<Sprite>>& Sprites() const;
    // The first sprite of that name; none when there is none.
    Sprite* GetSprite(std::string_view name) const;

private:
    mutable std::vector<std::unique_ptr<Sprite>> built_;
    mutable bool isBuilt_ = false;
};

void RegisterSpriteTypes(TypeRegistry& registry);

}  // namespace Engine
