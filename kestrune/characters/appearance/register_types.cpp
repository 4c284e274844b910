/*
 * Makes the appearance service, the character model and its slot types known to the type registry
 * and binds their members for scripts. Registration comes first, with base types ahead of those
 * derived from them, and the bindings follow. Most members are bound directly; lambdas step in
 * where script arguments or results need another shape, such as raw pointers turned into Refs or
 * accessory slots handed out as their base type.
 */
#include "kestrune/characters/appearance/register_types.h"

#include <memory>
#include <vector>

#include "engine/animation/register_types.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/appearance/character_model.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/combining/register_types.h"

namespace Kestrune::Character {

namespace {

using Engine::Script::Bind;
using Model = CharacterModel;
using BaseModel = CharacterModel::BaseModel;
using InfoModel = CharacterModel::InfoModel;
using TemplateModel = CharacterModel::TemplateModel;

// Each pointer converts to a shared pointer to the base, so the result keeps the slots alive and
// in order. It is a new list: adding to it or removing from it does not change the model's own
// slots.
std::vector<std::shared_ptr<BaseModel>> AsBase(const std::vector<std::shared_ptr<TemplateModel>>& slots) {
    return {slots.begin(), slots.end()};
}

}  // namespace

void RegisterAppearanceTypes(Engine::TypeRegistry& registry) {
    // KesCharacter serves as the mark that this function has already run, so a repeated call
    // returns before registering or binding anything twice. New types belong below this test.
    if (registry.Of<KesCharacter>()) return;
    RegisterCombiningTypes(registry);
    registry.Register<KesCharacter, Engine::Behaviour>("Kestrune.Character.KesCharacter");
    registry.Register<Model>("Kestrune.Character.CharacterModel");
    registry.Register<BaseModel>("Kestrune.Character.BaseModel");
    // InfoModel names BaseModel as its base, so BaseModel is registered on the line before.
    // TemplateModel likewise derives from BaseModel here, not from InfoModel.
    registry.Register<InfoModel, BaseModel>("Kestrune.Character.InfoModel");
    registry.Register<TemplateModel, BaseModel>("Kestrune.Character.TemplateModel");

    Bind<KesCharacter>(registry)
        .Static("GetCharacterModel",
                [](Engine::Transform* parent, std::function<void()> onBodyChangeHandler) {
                    return KesCharacter::GetCharacterModel(parent, std::move(onBodyChangeHandler));
                })
        .Static("GetMaterial",
                [](const std::string& name, std::function<void(Engine::Material*)> onLoadedHandler) {
                    // The script function receives null when the name does not yield a Material,
                    // and it may be called before GetMaterial returns.
                    KesCharacter::GetMaterial(name, std::move(onLoadedHandler));
                })
        .Static("ReturnMaterial", [](Engine::Material* material) { KesCharacter::ReturnMaterial(material); })
        .Static("AddMaterial",
                [](Engine::Component* renderer, Engine::Material* material) {
                    KesCharacter::AddMaterial(renderer, material);
                })
        .Static("RemoveMaterial",
                [](Engine::Component* renderer, Engine::Material* material) {
                    KesCharacter::RemoveMaterial(renderer, material);
                })
        .Static("CombineTexture",
                [](std::vector<std::vector<Engine::Texture2D*>> sourceTextures,
                   std::vector<Engine::RenderTexture*> combinedTextures) {
                    std::vector<std::vector<Engine::Ref<Engine::Texture2D>>> sources;
                    // Scripts pass plain pointers, while CombineTexture works on Refs, so each
                    // part's row is rebuilt with the same length and order. A null texture keeps
                    // its place, which matters because the position in the row selects the shader
                    // slot.
                    for (const auto& part : sourceTextures) sources.emplace_back(part.begin(), part.end());
                    // This list is local, but its entries refer to the script's own render
                    // textures, so the drawing reaches them. A change to the list itself would not
                    // reach the script.
                    std::vector<Engine::Ref<Engine::RenderTexture>> combined(combinedTextures.begin(),
                                                                             combinedTextures.end());
                    return KesCharacter::CombineTexture(sources, combined);
                })
        .Static("Initialize", [] { KesCharacter::Initialize(); });

    // Assigning AnimatorKey or ExpressionKey runs the same function as calling SetAnimator or
    // SetExpression, whereas AvatarKey has a setter separate from SetAvatar. Combine takes a plain
    // function of body and renderer, and scripts should expect a null renderer on failure.
    // AccessoryModels builds a new list on every read, so a script that loops over it does better
    // to read it once.
    Bind<Model>(registry)
        .Ctor([](Engine::Transform* parent, std::function<void()> onBodyChangeHandler) {
            // The model must be owned by a shared pointer, because Combine calls shared_from_this.
            // Unlike one from GetCharacterModel, a model made here is not in the service's list,
            // so its owner has to call Update itself.
            return std::make_shared<Model>(parent, std::move(onBodyChangeHandler));
        })
        .Method("SetAvatar", &Model::SetAvatar)
        .Method("SetAnimator", &Model::SetAnimator)
        .Method("SetExpression", &Model::SetExpression)
        .Method("SetCombine", &Model::SetCombine)
        .Method("SetPart", &Model::SetPart)
        .Method("SetAccessory", &Model::SetAccessory)
        .Method("SetColor", &Model::SetColor)
        .Property("AvatarKey", &Model::AvatarKey, &Model::SetAvatarKey)
        .Property("AnimatorKey", &Model::AnimatorKey, &Model::SetAnimator)
        .Property("ExpressionKey", &Model::ExpressionKey, &Model::SetExpression)
        .Method("Update", &Model::Update)
        .Method("Dispose", &Model::Dispose)
        .Method(
            "Combine",
            [](Model& model, std::function<void(Engine::GameObject*, Engine::SkinnedMeshRenderer*)> handler,
               bool resetCombineResources) { model.Combine(std::move(handler), resetCombineResources); })
        .Property("Body", &Model::Body)
        .Property("Animator", &Model::Animator)
        .Property("Renderers", &Model::Renderers)
        .Property("Bones", &Model::Bones)
        .Property("AccessoryBones", &Model::AccessoryBones)
        .Property("AvatarInfo", &Model::GetAvatarInfo)
        .Property("AccessoryModels", [](const Model& m) { return AsBase(m.AccessoryModels()); })
        .Property("MainModel", &Model::MainModel)
        .Property("IsDirty", &Model::IsDirty)
        .Property("IsLoading", &Model::IsLoading)
        .Property("Disposed", &Model::Disposed)
        .Field("OnAnimatorChanged", &Model::OnAnimatorChanged)
        .Field("OnMaterialChanged", &Model::OnMaterialChanged)
        .Field("OnAvatarInfoChanged", &Model::OnAvatarInfoChanged)
        .Field("OnPartModelChange", &Model::OnPartModelChange)
        .Field("OnRefreshAccessory", &Model::OnRefreshAccessory);

    // These members also serve the accessory slots, which reach scripts as BaseModel. ModelKey and
    // MaterialKey are the only properties with a setter; the rest can only be read. SetRenderer
    // and Dispose go through lambdas that fix the one signature scripts see.
    Bind<BaseModel>(registry)
        .Method("Update", &BaseModel::Update)
        .Method("BakeMesh", &BaseModel::BakeMesh)
        .Method("SetRenderer",
                [](BaseModel& slot, Engine::Component* renderer) { slot.SetRenderer(renderer); })
        .Method("DisposeRenderer", &BaseModel::DisposeRenderer)
        .Method("DisposeModel", &BaseModel::DisposeModel)
        .Method("DisposeMaterial", &BaseModel::DisposeMaterial)
        .Method("Dispose", [](BaseModel& slot) { slot.Dispose(); })
        .Property("Renderer", &BaseModel::Renderer)
        .Property("Material", &BaseModel::Material)
        .Property("ModelKey", &BaseModel::ModelKey, &BaseModel::SetModelKey)
        .Property("MaterialKey", &BaseModel::MaterialKey, &BaseModel::SetMaterialKey)
        .Property("ModelIsDirty", &BaseModel::ModelIsDirty)
        .Property("MaterialIsDirty", &BaseModel::MaterialIsDirty)
        .Property("IsLoading", &BaseModel::IsLoading)
        .Property("Disposed", &BaseModel::Disposed);
    // InfoModel adds just its mesh info to what BaseModel offers. That is the same value Combine
    // collects from each part slot, and it can be null.
    Bind<InfoModel>(registry).Property("MeshInfo", &InfoModel::GetMeshInfo);
}

}  // namespace Kestrune::Character
