#pragma once
// TextureAtlas: one texture and named rectangles in its normalised coordinates (0..1), used as
// texture coordinates by the mini-map and by scripts. A content asset:
//   {"kind": "settings", "type": "Kestrune.TextureAtlas",
//    "fields": {"atlas": "<texture>", "rectInfos": [{"name": "...", "rect": {...}}]}}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Kestrune {

struct RectInfo {
    std::string name;
    Engine::Rect rect;
};

class TextureAtlas : public Engine::SettingsAsset {
public:
    // The rectangle of the first entry named exactly `name`; (0, 0, 0, 0) when there is none.
    Engine::Rect GetRect(std::string_view name) const;
    // (width, height, x, y) of that rectangle: the scale-and-offset form of texture coordinates.
    Engine::Vector4 GetRectVector4(std::string_view name) const;

    Engine::Ref<Engine::Texture> atlas;
    std::vector<RectInfo> rectInfos;
};

}  // namespace Kestrune
