/*
 * Keeps character models in a shared list, updates them from a per-frame snapshot and drops
 * disposed ones after the walk. Materials travel between the pool and callers: the first arrival
 * under a name leaves a private copy behind, and a return uses that copy to give the pool a fresh
 * material in place of the used one. Renderer edits read the whole material list, change it and
 * set it back. Texture combining takes its combiner from the loaded settings and passes the
 * drawing on.
 */
#include "kestrune/characters/appearance/kes_character.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/characters/appearance/model_notices.h"
#include "kestrune/characters/appearance/renderer_materials.h"
#include "kestrune/characters/combining/combine_textures.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace Kestrune::Character {

using Engine::Material;
using Resource::ResourceArgs;
using Resource::ResourceRef;
using Resource::Pool::KesPool;

// The list shares ownership, so a model whose caller lets go of it is still updated until it is
// disposed.
std::shared_ptr<CharacterModel> KesCharacter::GetCharacterModel(
    Engine::Transform* parent, CharacterModel::BodyChangeHandler onBodyChangeHandler) {
    auto model = std::make_shared<CharacterModel>(parent, std::move(onBodyChangeHandler));
    Instance()->_characterModels.push_back(model);
    return model;
}

void KesCharacter::GetMaterial(const std::string& name, MaterialHandler onLoadedHandler) {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    KesPool::Request(
        name,
        [name](const ResourceRef& resource, const ResourceArgs& args) {
            // An instance that is missing or not a Material becomes null, and the handler is still
            // called with it, so handlers must accept null.
            auto* material = dynamic_cast<Material*>(resource.instance);
            // The clean copy has to be taken before the handler runs, because the handler may
            // change the material. Later arrivals under the same name leave the first copy in
            // place.
            if (material)
                if (KesCharacter* self = Instance(); self && !self->_cleanMaterials.contains(name))
                    self->_cleanMaterials.emplace(name, material->MakeCopy());
            const auto* handler = args.empty() ? nullptr : std::any_cast<MaterialHandler>(&args.front());
            if (handler && *handler)
                (*handler)(material);
            else if (material)
                ReturnMaterial(material);  // nobody takes it
        },
        settings ? settings->PoolLifeTime() : 0.0f, ResourceArgs{std::any(std::move(onLoadedHandler))});
}

void KesCharacter::ReturnMaterial(Material* material) {
    if (!material) return;
    const std::string name = material->name();
    KesCharacter* self = Current();
    // The empty iterator stands in when there is no service. It is not compared, because the test
    // below checks self first.
    const auto clean = self ? self->_cleanMaterials.find(name) : decltype(self->_cleanMaterials.end()){};
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    // Without a service, a saved copy, a runtime or a pool of that name, the material goes back as
    // it is. Copies are saved under the requested name but looked up by the material's own name,
    // so the swap needs the two to match.
    if (!self || clean == self->_cleanMaterials.end() || !runtime || !KesPool::IsPoolExist(name)) {
        KesPool::Return(name, material);
        return;
    }
    // The pool gets a copy as the asset made it; the used one with this character's values goes.
    Material* fresh = runtime->lifecycle().Adopt(clean->second->MakeCopy());
    KesPool::Return(name, fresh);
    Engine::Destroy(material);
}

void KesCharacter::AddMaterial(Engine::Component* renderer, Material* material) {
    if (!renderer || !material) return;
    auto materials = RendererMaterials::Get(renderer);
    materials.emplace_back(material);
    RendererMaterials::Set(renderer, std::move(materials));
}

void KesCharacter::RemoveMaterial(Engine::Component* renderer, Material* material) {
    if (!renderer || !material) return;
    auto materials = RendererMaterials::Get(renderer);
    const std::string name = material->name();
    // Matching is by name, not by object, and null entries stay: removing A from A, B, A, null
    // leaves B, null.
    std::erase_if(materials, [&](const Engine::Ref<Material>& m) { return m && m->name() == name; });
    RendererMaterials::Set(renderer, std::move(materials));
}

bool KesCharacter::CombineTexture(
    const std::vector<std::vector<Engine::Ref<Engine::Texture2D>>>& sourceTextures,
    std::vector<Engine::Ref<Engine::RenderTexture>>& combinedTextures) {
    CharacterSettings* settings = CharacterSettings::Loaded();
    if (!settings) {
        Engine::Debug::LogError("KesCharacter.CombineTexture: CharacterSettings is not loaded");
        return false;
    }
    ITextureCombiner* combiner = settings->TextureCombiner();
    if (!combiner) {
        Engine::Debug::LogError("KesCharacter.CombineTexture: no texture combiner is configured");
        return false;
    }
    return CombineTextures(*settings, *combiner, sourceTextures, combinedTextures, _combineTextureInfos);
}

void KesCharacter::Update() {
    removeList.clear();
    // Answers that arrive at once raise notices that may make models: walk this frame's list.
    _walk.assign(_characterModels.begin(), _characterModels.end());
    for (const auto& model : _walk) {
        if (model->Disposed())
            removeList.push_back(model.get());
        else
            model->Update();
    }
    // Releasing the snapshot first leaves the service's list as its only hold on the models. The
    // addresses in removeList therefore stay valid through the comparison, and a disposed model
    // nobody else holds is freed by the erase.
    _walk.clear();
    if (removeList.empty()) return;
    std::erase_if(_characterModels, [this](const auto& m) {
        return std::find(removeList.begin(), removeList.end(), m.get()) != removeList.end();
    });
}

void KesCharacter::OnDestroy() {
    _characterModels.clear();
    _walk.clear();
    MonoSingleton::OnDestroy();
}

}  // namespace Kestrune::Character
