/*
 * Scans the rectangle list in order, so lookup cost grows with its length.
 */
#include "kestrune/characters/texture_atlas/texture_atlas.h"

namespace Kestrune {

Engine::Rect TextureAtlas::GetRect(std::string_view name) const {
    for (const RectInfo& info : rectInfos)
        if (info.name == name) return info.rect;
    return {};
}

Engine::Vector4 TextureAtlas::GetRectVector4(std::string_view name) const {
    const Engine::Rect r = GetRect(name);
    // A rectangle at (0.5, 0) sized 0.25 by 0.125 becomes (0.25, 0.125, 0.5, 0).
    return {r.width, r.height, r.x, r.y};
}

}  // namespace Kestrune
