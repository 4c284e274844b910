/*
 * Fills one atlas per shader slot by handing the combiner one record per part, once both
 * dimensions of the texture table match the settings. The records belong to the caller and are
 * rewritten for each slot.
 */
#include "kestrune/characters/combining/combine_textures.h"

#include "engine/log/debug.h"
#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character {

bool CombineTextures(CharacterSettings& settings, ITextureCombiner& combiner,
                     std::span<const std::vector<Engine::Ref<Engine::Texture2D>>> sourceTextures,
                     std::span<Engine::Ref<Engine::RenderTexture>> combinedTextures,
                     std::vector<CombineTextureInfo>& records) {
    const auto& parts = settings.PartSettings();
    const size_t slots = settings.ShaderSettings().size();
    if (sourceTextures.empty() || sourceTextures.size() != parts.size()) {
        Engine::Debug::LogError("合併貼圖數量錯誤，需與設定合併部位數量相同！！");
        return false;
    }
    for (const auto& list : sourceTextures)
        if (list.size() != slots) {
            Engine::Debug::LogError("合併貼圖數量錯誤，需與設定 Shader 貼圖數量相同！！");
            return false;
        }
    records.resize(parts.size());
    bool all = true;
    for (size_t i = 0; i < slots && i < combinedTextures.size(); ++i) {
        for (size_t j = 0; j < parts.size(); ++j) {
            const auto& rects = parts[j].UVRects();
            // The default rectangle replaces whatever the previous slot left in this record.
            records[j].UVRect = i < rects.size() ? rects[i] : CombineUVRect{};
            records[j].Texture = sourceTextures[j][i];
        }
        // Combine stands left of && so that one failed atlas does not keep the later ones from
        // being drawn.
        all = combiner.Combine(records, combinedTextures[i]) && all;
    }
    // With 3 slots and 2 atlases, both atlases are drawn and the result is still false.
    return all && combinedTextures.size() >= slots;
}

}  // namespace Kestrune::Character
