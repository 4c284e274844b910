#pragma once
// Drawing every part's textures into the atlases, one atlas per shader slot: the texture of part
// j at slot i goes into atlas i at part j's rectangles for slot i.
#include <span>
#include <vector>

#include "kestrune/characters/settings/combiners.h"

namespace Kestrune::Character {

class CharacterSettings;

// sourceTextures[part][shader slot] (entries may be none); combinedTextures[shader slot].
// Needs one texture list per part setting and, in every list, one texture per shader setting;
// otherwise logs "合併貼圖數量錯誤，需與設定合併部位數量相同！！" or
// "合併貼圖數量錯誤，需與設定 Shader 貼圖數量相同！！" and draws nothing. A part setting without a
// rectangle for a slot draws nothing there. Returns whether every atlas was drawn.
bool CombineTextures(CharacterSettings& settings, ITextureCombiner& combiner,
                     std::span<const std::vector<Engine::Ref<Engine::Texture2D>>> sourceTextures,
                     std::span<Engine::Ref<Engine::RenderTexture>> combinedTextures,
                     std::vector<CombineTextureInfo>& records);

}  // namespace Kestrune::Character
