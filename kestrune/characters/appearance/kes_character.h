#pragma once
// KesCharacter: the appearance service. It makes and registers character models, updates them
// every frame and forgets disposed ones; it hands out pooled materials by name (always as they
// came from their asset: a returned material's changes are dropped) and edits renderers'
// material lists. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "kestrune/characters/appearance/character_model.h"
#include "kestrune/characters/settings/combiners.h"
#include "kestrune/core/base/mono_singleton.h"

namespace Kestrune::Character {

class KesCharacter final : public MonoSingleton<KesCharacter> {
public:
    using MaterialHandler = std::function<void(Engine::Material*)>;

    // A new model registered with the service (made on first use).
    static std::shared_ptr<CharacterModel> GetCharacterModel(
        Engine::Transform* parent, CharacterModel::BodyChangeHandler onBodyChangeHandler);
    // A pooled copy of the material asset `name`, handed to `onLoadedHandler` (maybe at once).
    static void GetMaterial(const std::string& name, MaterialHandler onLoadedHandler);
    static void ReturnMaterial(Engine::Material* material);
    // The renderer's shared materials with `material` appended / without every entry of its name.
    static void AddMaterial(Engine::Component* renderer, Engine::Material* material);
    static void RemoveMaterial(Engine::Component* renderer, Engine::Material* material);
    // Draws textures[part][shader slot] into combined[shader slot] with the configured texture
    // combiner; false (logged) when the counts do not match the settings or nothing can draw.
    static bool CombineTexture(const std::vector<std::vector<Engine::Ref<Engine::Texture2D>>>& sourceTextures,
                               std::vector<Engine::Ref<Engine::RenderTexture>>& combinedTextures);
    static void Initialize() {}

    size_t ModelCount() const { return _characterModels.size(); }
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<CharacterModel>> _characterModels;
    std::vector<std::shared_ptr<CharacterModel>> _walk;  // this frame's snapshot, reused
    std::vector<CharacterModel*> removeList;
    // Per material pool: the material as it came from its asset.
    std::unordered_map<std::string, std::unique_ptr<Engine::Material>> _cleanMaterials;
    static inline std::vector<CombineTextureInfo> _combineTextureInfos;
};

}  // namespace Kestrune::Character
