/*
 * Assembles a character's look from a pooled body, pooled accessories and loaded meshes,
 * materials, animator and expression texture. Setters mostly store a key and raise a dirty flag;
 * Update turns the flags into requests, and the answers drop what they replace, take hold of the
 * new item and refresh the bindings. Answers may come late, out of order or inside the request
 * itself, so they carry a name or number that is compared with the latest request, and stale ones
 * are given back. A nonzero combine key switches the character from separate part slots to one
 * combined body. The owner must call Dispose to return what is held.
 */
#include "kestrune/characters/appearance/character_model.h"

#include <algorithm>
#include <exception>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/render/mesh_renderer.h"
#include "engine/text/format.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/appearance/model_notices.h"
#include "kestrune/characters/appearance/renderer_materials.h"
#include "kestrune/characters/combining/character_utility.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/core/base/extensions.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace Kestrune::Character {

using Engine::GameObject;

using Engine::Ref;
using Engine::SkinnedMeshRenderer;
using Engine::Transform;
using Resource::KesResource;
using Resource::ResourceArgs;
using Resource::ResourceRef;
using Resource::Pool::KesPool;

namespace {

// Falls back to 0 when no settings are loaded, so a pool request can still be made.
float PoolLifeTime() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    return settings ? settings->PoolLifeTime() : 0.0f;
}

// The settings the model was sized by; every slot keeps a pointer into them.
const CharacterSettings& SettingsOrEmpty() {
    // Static because the slots built from these settings keep pointers into them; a local object
    // would leave those dangling.
    static const CharacterSettings empty;
    const CharacterSettings* settings = CharacterSettings::Loaded();
    return settings ? *settings : empty;
}

// Gives null both for an answer without resource info and for a resource of another type, so
// callers handle a missing and a mistyped resource in one branch.
template <class T>
T* Resolved(const ResourceRef& resource) {
    return resource.info ? dynamic_cast<T*>(resource.info->Resource.Get()) : nullptr;
}

}  // namespace

// A renderer of a pooled instance as the pool handed it out; put back before the instance
// returns, so the next user never sees this character's meshes and materials.
struct CharacterModel::RendererState {
    // Held as the base component so one record fits both renderer kinds; RestoreRenderers finds
    // the kind again by casting.
    Ref<Engine::Component> renderer;
    Ref<Engine::Mesh> mesh;
    std::vector<Ref<Engine::Material>> materials;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    Engine::Bounds localBounds;
    // The active flag of the renderer's game object, not a setting of the renderer.
    bool active = true;
};

namespace {

// Takes the snapshot that RestoreRenderers plays back. It must run before a slot touches the
// instance, or this character's own meshes and materials would be recorded as the originals. A
// null instance gives an empty list.
template <class State>
std::vector<State> CaptureRenderers(GameObject* instance) {
    std::vector<State> states;
    if (!instance) return states;
    std::vector<SkinnedMeshRenderer*> skinned;
    instance->GetComponentsInChildren(skinned, true);
    for (SkinnedMeshRenderer* r : skinned)
        states.push_back(State{Ref<Engine::Component>(r), r->sharedMesh, r->sharedMaterials, r->bones,
                               r->rootBone, r->localBounds, r->gameObject()->activeSelf()});
    std::vector<Engine::MeshRenderer*> plain;
    instance->GetComponentsInChildren(plain, true);
    // A plain renderer has no mesh or bones recorded: its record holds one material and the active
    // flag, and those are what restoring reads.
    for (Engine::MeshRenderer* r : plain)
        states.push_back(State{
            Ref<Engine::Component>(r), {}, {r->sharedMaterial}, {}, {}, {}, r->gameObject()->activeSelf()});
    return states;
}

// Writes the snapshot back and empties it, so a second call changes nothing. Records whose
// renderer no longer resolves are skipped.
template <class State>
void RestoreRenderers(std::vector<State>& states) {
    for (State& s : states) {
        Engine::Component* c = s.renderer.Get();
        if (!c) continue;
        if (auto* r = dynamic_cast<SkinnedMeshRenderer*>(c)) {
            r->sharedMesh = s.mesh;
            r->sharedMaterials = s.materials;
            r->bones = s.bones;
            r->rootBone = s.rootBone;
            r->localBounds = s.localBounds;
        } else if (auto* m = dynamic_cast<Engine::MeshRenderer*>(c)) {
            m->sharedMaterial = s.materials.empty() ? Ref<Engine::Material>() : s.materials.front();
        }
        if (c->gameObject() != nullptr) c->gameObject()->SetActive(s.active);
    }
    states.clear();
}

}  // namespace

// ---- BaseModel ----

CharacterModel::BaseModel::BaseModel(const ModelSettings& settings, int modelKey, int materialKey)
    : _settings(&settings) {
    // Going through the setters means a starting key that differs from the member's default marks
    // the slot dirty for its first Update.
    SetModelKey(modelKey);
    SetMaterialKey(materialKey);
}

// A new model key also makes the material dirty, because the material name is formatted from both
// keys. Going from model 3 to model 4 with material 2 asks for the material of (4, 2) instead of
// (3, 2).
void CharacterModel::BaseModel::SetModelKey(int key) {
    if (key == _modelKey) return;
    _modelKey = key;
    _modelIsDirty = true;
    _materialIsDirty = true;
}

void CharacterModel::BaseModel::SetMaterialKey(int key) {
    if (key == _materialKey) return;
    _materialKey = key;
    _materialIsDirty = true;
}

// The flags are cleared before the calls, not after: an answer can arrive inside the call and set
// a new key, and clearing afterwards would lose that change.
void CharacterModel::BaseModel::Update() {
    if (_modelIsDirty) {
        _modelIsDirty = false;
        UpdateModel();
    }
    if (_materialIsDirty) {
        _materialIsDirty = false;
        UpdateMaterial();
    }
}

// Gives null when no renderer is bound or when the bound one is not skinned.
Engine::Mesh* CharacterModel::BaseModel::BakeMesh() const {
    auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(_renderer.Get());
    return skinned ? skinned->BakeMesh() : nullptr;
}

// Renderer and material can arrive in either order. Whichever comes second completes the pair,
// here or in OnLoadMaterial.
void CharacterModel::BaseModel::SetRenderer(Engine::Component* renderer) {
    _renderer = renderer;
    RefreshRenderer();
}

// Clears the mesh of a skinned renderer; a renderer of another kind is left as it is.
void CharacterModel::BaseModel::DisposeModel() {
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(_renderer.Get())) skinned->sharedMesh = nullptr;
}

// The renderer lets go of the material before it is handed back, so it is not left drawing with
// one that another user may receive.
void CharacterModel::BaseModel::DisposeMaterial() {
    if (Engine::Component* renderer = _renderer.Get()) RendererMaterials::SetShared(renderer, nullptr);
    if (Engine::Material* material = _material.Get()) KesCharacter::ReturnMaterial(material);
    _material = nullptr;
    _materialName.clear();
}

// The disposed mark is what makes OnLoadMaterial return a material that arrives after this point.
void CharacterModel::BaseModel::Dispose() {
    _disposed = true;
    _isModelLoading = _isMaterialLoading = false;  // answers still on their way go home
    DisposeModel();
    DisposeMaterial();
    _renderer = nullptr;
}

void CharacterModel::BaseModel::RefreshRenderer() {
    Engine::Component* renderer = _renderer.Get();
    Engine::Material* material = _material.Get();
    if (renderer && material) RendererMaterials::SetShared(renderer, material);
}

// Starts a material request, or drops the material when either key is 0. The number is raised in
// both cases, which makes an earlier answer stale. If request 1 is still out when the key changes,
// request 2 is made and the answer to 1 finds 1 != 2 and gives its material back.
void CharacterModel::BaseModel::UpdateMaterial() {
    const int request = ++_materialRequest;
    if (_modelKey == 0 || _materialKey == 0) {
        _isMaterialLoading = false;
        DisposeMaterial();
        return;
    }
    _isMaterialLoading = true;
    const std::string name =
        Engine::Strings::Format(_settings->MaterialNameFormat(), _modelKey, _materialKey);
    std::weak_ptr<BaseModel> weak = weak_from_this();
    // The weak pointer lets the slot go away while the load runs. The callback then returns the
    // material itself, since no slot is left to do it.
    KesCharacter::GetMaterial(name, [weak, request](Engine::Material* material) {
        if (auto self = weak.lock())
            self->OnLoadMaterial(material, request);
        else if (material)
            KesCharacter::ReturnMaterial(material);
    });
}

void CharacterModel::BaseModel::OnLoadMaterial(Engine::Material* material, int request) {
    if (_disposed || request != _materialRequest) {  // gone, or left behind by a later choice
        // The loading mark is lifted just for the latest request. For an older one it stays,
        // because a newer answer is still awaited.
        if (request == _materialRequest) _isMaterialLoading = false;
        if (material) KesCharacter::ReturnMaterial(material);
        return;
    }
    _isMaterialLoading = false;
    // The old material is kept until this moment, so the character stays dressed while the new one
    // loads. A null answer also gets here and leaves the slot without a material.
    DisposeMaterial();
    _material = material;
    if (material) {
        _materialName = material->name();
        // The configured values are written on arrival, before the material is bound to the
        // renderer and before listeners hear of it.
        for (const MaterialFloatSetting& f : _settings->MaterialFloatSettings())
            material->SetFloat(f.Parameter(), f.Value());
    }
    RefreshRenderer();
    Notices::Raise("OnLoadMaterialHandler", OnLoadMaterialHandler, this);
}

// ---- InfoModel ----

void CharacterModel::InfoModel::UpdateModel() {
    if (_modelKey == 0) {
        _isModelLoading = false;
        // With no name awaited, the answer to a load still under way no longer matches and is
        // unloaded in OnLoadMeshInfo.
        _meshInfoLoading.clear();
        DisposeMesh();
        return;
    }
    _isModelLoading = true;
    const std::string name = Engine::Strings::Format(_settings->ModelNameFormat(), _modelKey);
    // The awaited name is stored before Load is called because the answer may come inside that
    // call and is compared with it.
    _meshInfoLoading = name;
    std::weak_ptr<BaseModel> weak = weak_from_this();
    // The user is copied into the callback so the resource can be unloaded in this slot's name
    // even after the slot is gone.
    const Resource::ResourceUser user = User();
    KesResource::Load(name, user, [weak, name, user](const ResourceRef& resource, const ResourceArgs&) {
        if (auto self = std::static_pointer_cast<InfoModel>(weak.lock()))
            self->OnLoadMeshInfo(resource, name);
        else
            KesResource::Unload(name, user);
    });
}

// Accepts a mesh info if its name is still the awaited one. The name serves as the token here,
// where materials and templates use a request number.
void CharacterModel::InfoModel::OnLoadMeshInfo(const ResourceRef& resource, const std::string& name) {
    if (_disposed || name != _meshInfoLoading) {
        // A stale answer that bears the held name is not unloaded, since that would give up the
        // mesh in use. Holding "a" while waiting for "c", a late "b" is unloaded and a late "a" is
        // left alone.
        if (name != _meshInfoName) KesResource::Unload(name, User());
        return;
    }
    _isModelLoading = false;
    _meshInfoLoading.clear();
    MeshInfo* info = Resolved<MeshInfo>(resource);
    if (name == _meshInfoName && info == _meshInfo.Get()) {  // already held: stay its user
        RefreshRenderer();
        Notices::Raise("OnLoadInfoModelHandler", OnLoadInfoModelHandler);
        return;
    }
    // The old mesh is released before the new name is stored; in the opposite order
    // ReleaseMeshInfo would unload the new one.
    DisposeMesh();
    _meshInfo = info;
    if (info)
        _meshInfoName = name;
    else
        KesResource::Unload(name, User());  // not a mesh info, or missing: hold nothing
    RefreshRenderer();
    Notices::Raise("OnLoadInfoModelHandler", OnLoadInfoModelHandler);
}

// An empty name means nothing is held, so a repeated call unloads nothing.
void CharacterModel::InfoModel::ReleaseMeshInfo() {
    if (!_meshInfoName.empty()) KesResource::Unload(_meshInfoName, User());
    _meshInfoName.clear();
    _meshInfo = nullptr;
}

void CharacterModel::InfoModel::DisposeMesh() {
    ReleaseMeshInfo();
    DisposeModel();
}

// Applies whatever has arrived so far, mesh and material independently. It runs again when a
// missing piece comes in, so neither has to wait for the other.
void CharacterModel::InfoModel::RefreshRenderer() {
    auto* renderer = dynamic_cast<SkinnedMeshRenderer*>(_renderer.Get());
    if (!renderer) return;
    if (MeshInfo* info = _meshInfo.Get())
        CharacterUtility::ReplaceMesh(*renderer, _avatarInfo.Get(), _bones, info);
    if (Engine::Material* material = _material.Get()) renderer->SetSharedMaterial(material);
}

// Avatar info and bones are stored along with the renderer because the mesh may arrive later, and
// ReplaceMesh needs them at that time.
void CharacterModel::InfoModel::SetRenderer(SkinnedMeshRenderer* renderer, AvatarInfo* avatarInfo,
                                            const std::vector<Transform*>& bones) {
    _renderer = renderer;
    _avatarInfo = avatarInfo;
    _bones = bones;
    RefreshRenderer();
}

void CharacterModel::InfoModel::Dispose() {
    _disposed = true;
    _isModelLoading = _isMaterialLoading = false;
    // Gives up a load still under way. The held name is excepted because DisposeMesh unloads it
    // just below.
    if (!_meshInfoLoading.empty() && _meshInfoLoading != _meshInfoName)
        KesResource::Unload(_meshInfoLoading, User());
    _meshInfoLoading.clear();
    DisposeMesh();
    DisposeMaterial();
    _renderer = nullptr;
    _avatarInfo = nullptr;
    _bones.clear();
}

// ---- TemplateModel ----

void CharacterModel::TemplateModel::UpdateModel() {
    // Raised even for key 0, so an instance requested earlier is recognised as outdated when it
    // arrives.
    const int request = ++_modelRequest;
    if (_modelKey == 0) {
        _isModelLoading = false;
        // Key 0 is answered on the spot with a null instance marked as current. The owner treats
        // it like a normal answer and puts the old instance away.
        Notices::Raise("TemplateModel answer", _onLoaded, nullptr, this, true, std::string());
        return;
    }
    _isModelLoading = true;
    const std::string name = Engine::Strings::Format(_settings->ModelNameFormat(), _modelKey);
    std::weak_ptr<BaseModel> weak = weak_from_this();
    KesPool::Request(
        name,
        [weak, request, name](const ResourceRef& resource, const ResourceArgs&) {
            auto* instance = dynamic_cast<GameObject*>(resource.instance);
            auto self = std::static_pointer_cast<TemplateModel>(weak.lock());
            // With the slot gone there is no owner to hand the instance to, so the callback
            // returns it to the pool under the name it was requested by.
            if (!self) {
                if (instance) KesPool::Return(name, instance);
                return;
            }
            // Decided before the owner's callback runs, since the callback may choose another
            // model and move the number on. Outdated instances are passed on too; the owner
            // returns them to the pool.
            const bool current = request == self->_modelRequest;
            if (self->_onLoaded) self->_onLoaded(instance, self.get(), current, name);
            if (current) self->_isModelLoading = false;
        },
        PoolLifeTime());
}

// ---- CharacterModel ----

CharacterModel::CharacterModel(Transform* parent, BodyChangeHandler onBodyChangeHandler)
    : _parent(parent), _onBodyChanged(std::move(onBodyChangeHandler)) {
    const CharacterSettings& settings = SettingsOrEmpty();
    // One handler serves the combine, part and accessory slots; the slot argument tells
    // OnLoadMaterial which of them got a material.
    auto onLoadMaterial = [this](BaseModel* slot) { OnLoadMaterial(slot); };
    // The instance of this slot is a whole body, so its answer goes to OnLoadBody, the same place
    // where the avatar's template body ends up.
    _combineModel = std::make_shared<TemplateModel>(
        settings.CombineSettings(), 0, 0,
        [this](GameObject* instance, TemplateModel* slot, bool current, const std::string& pool) {
            OnLoadBody(instance, current && !slot->Disposed(), pool);
        });
    _combineModel->OnLoadMaterialHandler = onLoadMaterial;
    // Slots follow the order of the settings, so the part number given to SetPart is an index into
    // PartSettings.
    for (const PartModelSettings& part : settings.PartSettings()) {
        auto slot = std::make_shared<InfoModel>(part, 0, 0);
        slot->OnLoadInfoModelHandler = [this] { OnLoadPartModel(); };
        slot->OnLoadMaterialHandler = onLoadMaterial;
        _partModels.push_back(std::move(slot));
    }
    const size_t accessories = settings.AccessorySettings().size();
    // These lists and _accessoryModels run in parallel: one index stands for one accessory in
    // each. Keep their sizes equal when changing this.
    _accessories.resize(accessories);
    _accessoryStates.resize(accessories);
    _accessoryNames.resize(accessories);
    _accessoryParentIndexes.assign(accessories, 0);
    // Sized by the bone settings, not by the accessories; parent settings refer to these entries
    // by index.
    _accessoryBones.resize(settings.BoneSettings().size());
    for (const AccessoryModelSettings& accessory : settings.AccessorySettings()) {
        auto slot = std::make_shared<TemplateModel>(
            accessory, 0, 0,
            [this](GameObject* instance, TemplateModel* s, bool current, const std::string& pool) {
                OnLoadAccessory(instance, s, current, pool);
            });
        slot->OnLoadMaterialHandler = onLoadMaterial;
        _accessoryModels.push_back(std::move(slot));
    }
    // The colours start out unset, which is different from black: RefreshColor leaves the
    // material's own value in place for an unset entry.
    _partColors.resize(settings.ColorSettings().size());
}

// Releasing is Dispose's work (the owner's); a model dropped undisposed, often at the runtime's
// end, must not reach into services that may be gone.
CharacterModel::~CharacterModel() = default;

std::string CharacterModel::AvatarInfoName() const {
    return Engine::Strings::Format(SettingsOrEmpty().AvatarInfoFormat(), _avatarKey);
}
// The name depends on the avatar key as well, which is why SetAvatar marks the animator dirty when
// just the avatar changes.
std::string CharacterModel::AnimatorName() const {
    return Engine::Strings::Format(SettingsOrEmpty().AnimatorNameFormat(), _avatarKey, _animatorKey);
}
std::string CharacterModel::ExpressionName() const {
    return Engine::Strings::Format(SettingsOrEmpty().ExpressionSettings().TextureNameFormat(),
                                   _expressionKey);
}

// An animator key of -1 keeps the present one. With avatar 5 and animator 2, SetAvatar(7, -1)
// loads avatar 7 and then the animator named for (7, 2).
void CharacterModel::SetAvatar(int avatarKey, int animatorKey) {
    if (avatarKey != _avatarKey) {
        _avatarKey = avatarKey;
        _avatarIsDirty = true;
        _animatorIsDirty = true;
    }
    if (animatorKey != -1 && animatorKey != _animatorKey) {
        _animatorKey = animatorKey;
        _animatorIsDirty = true;
    }
}

void CharacterModel::SetAnimator(int animatorKey) {
    if (animatorKey == _animatorKey) return;
    _animatorKey = animatorKey;
    _animatorIsDirty = true;
}

void CharacterModel::SetExpression(int expressionKey) {
    if (expressionKey == _expressionKey) return;
    _expressionKey = expressionKey;
    _expressionIsDirty = true;
}

void CharacterModel::SetCombine(int modelKey, int materialKey) {
    // Leaving the combined body needs the avatar's template body back, and that is requested in
    // OnLoadAvatarInfo. Marking the avatar dirty makes that answer come round again although its
    // key is unchanged.
    if (modelKey == 0 && _combineModel->ModelKey() > 0) _avatarIsDirty = true;
    if (modelKey != -1) _combineModel->SetModelKey(modelKey);
    if (materialKey != -1) _combineModel->SetMaterialKey(materialKey);
}

// A part outside the list is ignored, and -1 for either key keeps the present value, while 0
// empties it.
void CharacterModel::SetPart(int part, int modelKey, int materialKey) {
    if (part < 0 || part >= static_cast<int>(_partModels.size())) return;
    if (modelKey != -1) _partModels[part]->SetModelKey(modelKey);
    if (materialKey != -1) _partModels[part]->SetMaterialKey(materialKey);
}

void CharacterModel::SetAccessory(int part, int modelKey, int materialKey, int parentKey) {
    if (part < 0 || part >= static_cast<int>(_accessoryModels.size())) return;
    if (modelKey != -1) _accessoryModels[part]->SetModelKey(modelKey);
    if (materialKey != -1) _accessoryModels[part]->SetMaterialKey(materialKey);
    // A new parent needs no loading, so it takes effect at once instead of waiting for Update. If
    // the accessory or the body is not there yet, the stored index is used when it arrives.
    if (parentKey != -1 && parentKey != _accessoryParentIndexes[part]) {
        _accessoryParentIndexes[part] = parentKey;
        RefreshAccessory(part, true);
    }
}

// Stores the colour and writes it to the materials present now. Materials that arrive later get it
// from OnLoadMaterial, so the order of colouring and loading does not matter.
void CharacterModel::SetColor(int part, PartColor color) {
    if (part < 0 || part >= static_cast<int>(_partColors.size())) return;
    if (const auto& held = _partColors[part];
        held && held->r == color.r && held->g == color.g && held->b == color.b && held->a == color.a)
        return;
    _partColors[part] = color;
    // A combined character shows its colours on the one combined material; otherwise the part
    // materials take them.
    if (_combineModel->ModelKey() != 0) {
        RefreshColor(_combineModel->Material(), part);
        return;
    }
    for (auto& slot : _partModels) RefreshColor(slot->Material(), part);
}

// An empty result means either a part out of range or a colour that was not set.
std::optional<PartColor> CharacterModel::GetColor(int part) const {
    if (part < 0 || part >= static_cast<int>(_partColors.size())) return std::nullopt;
    return _partColors[part];
}

// Turns the marks left by the setters into requests. Nothing is requested between calls, so
// several key changes before one Update lead to a single request for the final keys.
void CharacterModel::Update() {
    if (_disposed) return;
    // The combine slot goes first. When its key has just become 0, its immediate null answer
    // removes the combined body; run after the avatar, it could remove the template body that had
    // just been bound.
    _combineModel->Update();
    if (_avatarIsDirty) {
        _avatarIsDirty = false;
        UpdateAvatar();
    }
    if (_animatorIsDirty) {
        _animatorIsDirty = false;
        UpdateAnimator();
    }
    if (_expressionIsDirty) {
        _expressionIsDirty = false;
        UpdateExpression();
    }
    // Answers may arrive inside these calls and may dispose the model.
    for (size_t i = 0; i < _partModels.size() && !_disposed; ++i) _partModels[i]->Update();
    for (size_t i = 0; i < _accessoryModels.size() && !_disposed; ++i) _accessoryModels[i]->Update();
}

void CharacterModel::UpdateAvatar() {
    _isAvatarLoading = true;
    const std::string name = AvatarInfoName();
    _avatarLoading = name;
    // The load does not keep the model alive. If the model is gone when the answer comes, the
    // callback unloads the resource for the user captured below.
    std::weak_ptr<CharacterModel> weak = weak_from_this();
    const Resource::ResourceUser user = User();
    KesResource::Load(name, user, [weak, name, user](const ResourceRef& resource, const ResourceArgs&) {
        if (auto self = weak.lock())
            self->OnLoadAvatarInfo(resource, name);
        else
            KesResource::Unload(name, user);
    });
}

void CharacterModel::UpdateAnimator() {
    _isAnimatorLoading = true;
    const std::string name = AnimatorName();
    _animatorLoading = name;
    std::weak_ptr<CharacterModel> weak = weak_from_this();
    const Resource::ResourceUser user = User();
    KesResource::Load(name, user, [weak, name, user](const ResourceRef& resource, const ResourceArgs&) {
        if (auto self = weak.lock())
            self->OnLoadAnimator(resource, name);
        else
            KesResource::Unload(name, user);
    });
}

void CharacterModel::UpdateExpression() {
    _isExpressionLoading = true;
    if (_expressionKey == 0) {
        // Key 0 runs through the normal answer with an empty name, which matches the cleared
        // awaited name. The held texture is thereby released and the materials lose their
        // expression without a separate path.
        _expressionLoading.clear();
        OnLoadExpression(ResourceRef{}, std::string());
        return;
    }
    const std::string name = ExpressionName();
    _expressionLoading = name;
    std::weak_ptr<CharacterModel> weak = weak_from_this();
    const Resource::ResourceUser user = User();
    KesResource::Load(name, user, [weak, name, user](const ResourceRef& resource, const ResourceArgs&) {
        if (auto self = weak.lock())
            self->OnLoadExpression(resource, name);
        else
            KesResource::Unload(name, user);
    });
}

void CharacterModel::OnLoadAvatarInfo(const ResourceRef& resource, const std::string& name) {
    if (_disposed || name != _avatarLoading) {  // gone, or overtaken by a later avatar
        // The held name is spared, because this model is still its user through the avatar info in
        // use.
        if (name != _avatarInfoName) KesResource::Unload(name, User());
        return;
    }
    _isAvatarLoading = false;
    _avatarLoading.clear();
    AvatarInfo* info = Resolved<AvatarInfo>(resource);
    if (!(name == _avatarInfoName && info == _avatarInfo.Get())) {  // the held one stays in use
        DisposeAvatarInfo();
        if (info)
            _avatarInfoName = name;
        else
            KesResource::Unload(name, User());
        _avatarInfo = info;
    }
    // The pool has to exist under the template's name before the request further down asks for an
    // instance by that name.
    if (info && info->BodyTemplate())
        KesPool::CreatePool(info->BodyTemplate()->name(), info->BodyTemplate(), 0);
    // A body may already be in place, for example a combined one. These calls fit it to the new
    // avatar, and do little or nothing when there is none.
    RefreshAnimaor();
    RefreshBone();
    RefreshRenderer();
    if (_combineModel->ModelKey() == 0 && info && info->BodyTemplate()) {
        const std::string poolName = info->BodyTemplate()->name();
        // Numbers the template body requests, so with two avatars chosen in quick succession just
        // the later body is bound.
        const int request = ++_bodyRequest;
        std::weak_ptr<CharacterModel> weak = weak_from_this();
        KesPool::Request(
            poolName,
            [weak, request, poolName](const ResourceRef& r, const ResourceArgs&) {
                auto* instance = dynamic_cast<GameObject*>(r.instance);
                auto self = weak.lock();
                if (!self) {
                    if (instance) KesPool::Return(poolName, instance);
                    return;
                }
                // The combine key is tested again on arrival, since it may have been set while the
                // body was on its way; the template body then goes back to the pool.
                self->OnLoadBody(instance,
                                 request == self->_bodyRequest && self->_combineModel->ModelKey() == 0,
                                 poolName);
            },
            PoolLifeTime());
    }
    Notices::Raise("OnAvatarInfoChanged", OnAvatarInfoChanged);
}

// Common end of both body sources, the combine slot and the avatar's template. A body it refuses
// is returned without having been changed.
void CharacterModel::OnLoadBody(GameObject* instance, bool current, const std::string& poolName) {
    if (_disposed || !current) {  // a late or overtaken answer goes home unbound
        if (instance) KesPool::Return(poolName, instance);
        return;
    }
    // The old body stays visible until its successor is here. A null instance, as sent for combine
    // key 0, just removes it.
    DisposeBody();
    if (!instance) return;
    _body = instance;
    _bodyName = poolName;
    // Taken before the refresh calls below replace meshes and materials, as DisposeBody restores
    // from this snapshot.
    _bodyStates = CaptureRenderers<RendererState>(instance);
    Transform* parent = _parent.Get();
    instance->transform()->SetParent(parent, false);
    instance->transform()->SetLocalPosition(Engine::Vector3::zero);
    instance->transform()->SetLocalRotation(Engine::Quaternion::identity);
    instance->transform()->SetLocalScale(Engine::Vector3::one);
    if (parent) Extensions::SetLayer(instance, parent->gameObject()->layer(), true);
    instance->SetActive(true);
    _animator = instance->GetComponentInChildren<Engine::Animator>(true);
    RefreshAnimaor();
    // Bones are gathered before the renderers are bound, because RefreshRenderer passes the bone
    // list on to the part slots.
    RefreshBone();
    RefreshRenderer();
    Notices::Raise("onBodyChangeHandler", _onBodyChanged);
}

void CharacterModel::OnLoadAnimator(const ResourceRef& resource, const std::string& name) {
    if (_disposed || name != _animatorLoading) {
        // Unloads an outdated controller unless it is the one in use.
        if (name != _animatorName) KesResource::Unload(name, User());
        return;
    }
    _isAnimatorLoading = false;
    _animatorLoading.clear();
    auto* controller = Resolved<Engine::AnimatorController>(resource);
    // When the same controller comes back, this model stays its user. Otherwise the old one is
    // released before the new name is recorded, and a missing or mistyped answer is unloaded at
    // once.
    if (!(name == _animatorName && controller == _animatorController.Get())) {
        DisposeAnimartor();
        if (controller)
            _animatorName = name;
        else
            KesResource::Unload(name, User());
        _animatorController = controller;
    }
    // Runs for a null controller too, which takes the old controller off the body's animator.
    RefreshAnimaor();
}

void CharacterModel::OnLoadExpression(const ResourceRef& resource, const std::string& name) {
    if (_disposed || name != _expressionLoading) {
        // An empty name stands for expression key 0, for which nothing was loaded, so there is
        // nothing to unload.
        if (!name.empty() && !(_expressionTextureHandler && _expressionTextureHandler->Name == name))
            KesResource::Unload(name, User());
        return;
    }
    _isExpressionLoading = false;
    _expressionLoading.clear();
    // The comparison is by resource record, not by name; the same record keeps its texture and its
    // use.
    const bool same = resource.info && resource.info == _expressionTextureHandler;
    if (!same) {
        DisposeExpression();
        if (resource.info && dynamic_cast<Engine::Texture*>(resource.info->Resource.Get()))
            _expressionTextureHandler = resource.info;
        else if (!name.empty())
            KesResource::Unload(name, User());
    }
    if (_combineModel->ModelKey() != 0) {
        RefreshExpression(_combineModel->Material());
        return;
    }
    // Without a combined body, just the part slots drawn by the configured renderer carry the
    // expression.
    const std::string& rendererName = SettingsOrEmpty().ExpressionSettings().RendererName();
    for (auto& slot : _partModels)
        if (slot->Settings().RendererName() == rendererName) RefreshExpression(slot->Material());
}

Engine::Texture* CharacterModel::ExpressionTexture() const {
    return _expressionTextureHandler
               ? dynamic_cast<Engine::Texture*>(_expressionTextureHandler->Resource.Get())
               : nullptr;
}

void CharacterModel::OnLoadPartModel() {
    Notices::Raise("OnPartModelChange", OnPartModelChange);
}

void CharacterModel::OnLoadAccessory(GameObject* instance, TemplateModel* slot, bool current,
                                     const std::string& pool) {
    // The slot is turned back into its index, which the parallel accessory lists need.
    const auto it = std::find_if(_accessoryModels.begin(), _accessoryModels.end(),
                                 [slot](const auto& s) { return s.get() == slot; });
    if (it == _accessoryModels.end()) return;
    const int part = static_cast<int>(it - _accessoryModels.begin());
    if (_disposed || slot->Disposed() || !current) {
        if (instance) KesPool::Return(pool, instance);
        return;
    }
    // The former accessory is returned first, since the new one takes over its entry in the three
    // lists.
    DisposeAccessory(part);
    if (!instance) return;
    _accessories[part] = instance;
    _accessoryNames[part] = pool;
    _accessoryStates[part] = CaptureRenderers<RendererState>(instance);
    Transform* parent = _parent.Get();
    instance->transform()->SetParent(parent, false);
    if (parent) Extensions::SetLayer(instance, parent->gameObject()->layer(), true);
    // Hidden until it has a bone to sit on. If the body is not there yet, it stays hidden and
    // RefreshBone attaches it later.
    instance->SetActive(false);
    RefreshAccessory(part, true);
}

void CharacterModel::OnLoadMaterial(BaseModel* slot) {
    Engine::Material* material = slot->Material();
    if (!material) return;
    // Part -1 writes the stored colours as a whole, because a fresh material has none of them yet.
    RefreshColor(material, -1);
    const std::string& rendererName = SettingsOrEmpty().ExpressionSettings().RendererName();
    // The combined material includes the face, so it takes the expression without a name test;
    // other slots do so when their renderer is the configured one.
    if (slot == _combineModel.get() || slot->Settings().RendererName() == rendererName)
        RefreshExpression(material);
    Notices::Raise("OnMaterialChanged", OnMaterialChanged, material);
}

// Brings the body's animator in line with the held controller and avatar. It is called whenever
// the body, the controller or the avatar info changes, and returns quietly without an animator.
void CharacterModel::RefreshAnimaor() {
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    // The controller is assigned and the notice raised just when it differs, so a repeated refresh
    // does not announce a change.
    if (animator->controller() != _animatorController.Get()) {
        animator->SetController(_animatorController.Get());
        Notices::Raise("OnAnimatorChanged", OnAnimatorChanged);
        animator = _animator.Get();  // the notice may have taken the body away
        if (!animator) return;
    }
    if (AvatarInfo* info = _avatarInfo.Get()) animator->avatar = info->avatar;
}

// Needs both body and avatar info. Since they arrive in either order, both answers call this and
// the later one does the work.
void CharacterModel::RefreshBone() {
    AvatarInfo* info = _avatarInfo.Get();
    GameObject* body = _body.Get();
    if (!info || !body) return;
    _bones.clear();
    for (Transform* bone : AvatarInfo::GetBaseBones(body)) _bones.emplace_back(bone);
    const auto& boneSettings = SettingsOrEmpty().BoneSettings();
    // Matches bones to the settings by object name; the first bone with the name is taken. The
    // entry's index is what the accessories' parent settings refer to.
    for (size_t i = 0; i < boneSettings.size() && i < _accessoryBones.size(); ++i)
        for (const auto& bone : _bones)
            if (bone && bone->gameObject()->name() == boneSettings[i].TransformName()) {
                _accessoryBones[i] = bone;
                break;
            }
    // The accessories are placed again because their bones may now belong to a different body.
    RefreshAccessory(-1, true);
}

// Hands the body's renderers to the slots of the mode in force, after the other mode's slots have
// let go so that two slots do not write to one renderer.
void CharacterModel::RefreshRenderer() {
    GameObject* body = _body.Get();
    if (!body) return;
    const CharacterSettings& settings = SettingsOrEmpty();
    std::vector<SkinnedMeshRenderer*> found;
    if (_combineModel->ModelKey() != 0) {
        for (auto& slot : _partModels) slot->DisposeRenderer();
        body->GetComponentsInChildren(found, false);
        _renderers.assign(found.begin(), found.end());
        for (SkinnedMeshRenderer* r : found)
            if (r->gameObject()->name() == settings.CombineSettings().RendererName())
                _combineModel->SetRenderer(r);
        return;
    }
    AvatarInfo* info = _avatarInfo.Get();
    // Part meshes cannot be fitted without the avatar info. OnLoadAvatarInfo calls this again once
    // it is there.
    if (!info) return;
    _combineModel->DisposeRenderer();
    body->GetComponentsInChildren(found, false);
    _renderers.assign(found.begin(), found.end());
    const std::vector<Transform*> bones = Bones();
    for (SkinnedMeshRenderer* r : found)
        for (auto& slot : _partModels)
            if (slot->Settings().RendererName() == r->gameObject()->name()) {
                slot->SetRenderer(r, info, bones);
                // One renderer goes to one slot: the first whose configured name matches.
                break;
            }
}

// Puts one accessory, or each of them for part -1, on its bone, or parks it hidden under the
// model's parent. Without a body or bones no placement is done and no notice is raised.
void CharacterModel::RefreshAccessory(int part, bool active) {
    if (!_body || _bones.empty()) return;
    const CharacterSettings& settings = SettingsOrEmpty();
    for (size_t i = 0; i < _accessoryModels.size(); ++i) {
        if (part != -1 && static_cast<int>(i) != part) continue;
        GameObject* accessory = _accessories[i].Get();
        if (!accessory) continue;
        Transform* node = accessory->transform();
        const int p = _accessoryParentIndexes[i];
        const auto& parents = settings.AccessorySettings()[i].ParentSettings();
        Transform* bone = nullptr;
        // The lookup takes two steps: the parent index picks an entry of ParentSettings, and that
        // entry gives the bone index. If index 1 names bone 4, the accessory goes to
        // _accessoryBones[4]. An index out of range at either step leaves the bone null, which
        // hides the accessory.
        if (active && p >= 0 && p < static_cast<int>(parents.size())) {
            const int boneIndex = parents[p].ParentBone();
            if (boneIndex >= 0 && boneIndex < static_cast<int>(_accessoryBones.size()))
                bone = _accessoryBones[boneIndex].Get();
        }
        if (bone) {
            node->SetParent(bone, false);
            node->SetLocalPosition(parents[p].Position());
            node->SetLocalRotation(Engine::Quaternion::Euler(parents[p].Rotation()));
            accessory->SetActive(true);
        } else {
            node->SetParent(_parent.Get(), false);
            node->SetLocalPosition(Engine::Vector3::zero);
            node->SetLocalRotation(Engine::Quaternion::identity);
            accessory->SetActive(false);
        }
        node->SetLocalScale(Engine::Vector3::one);
        TemplateModel& slot = *_accessoryModels[i];
        // Unbinding first clears what the slot had put on its old renderer; SetRenderer then
        // applies a material that is already loaded.
        slot.DisposeRenderer();
        slot.SetRenderer(RendererMaterials::FirstRenderer(accessory));
    }
    Notices::Raise("OnRefreshAccessory", OnRefreshAccessory, part);
}

void CharacterModel::RefreshColor(Engine::Material* material, int part) {
    if (!material) return;
    const auto& colors = SettingsOrEmpty().ColorSettings();
    for (size_t i = 0; i < _partColors.size() && i < colors.size(); ++i) {
        if (part != -1 && static_cast<int>(i) != part) continue;
        // An unset colour is passed over, leaving the material's own value.
        if (const auto& c = _partColors[i])
            material->SetVector(colors[i].VariantName(), {c->r, c->g, c->b, c->a});
    }
}

void CharacterModel::RefreshExpression(Engine::Material* material) {
    if (!material) return;
    const auto& expression = SettingsOrEmpty().ExpressionSettings();
    Engine::Texture* texture = ExpressionTexture();
    // The texture is written even when null, so an earlier expression does not stay on the
    // material.
    material->SetTexture(expression.MaskVariantName(), texture);
    // The number and the keyword share one name and are switched together, 1 with the keyword on
    // and 0 with it off.
    material->SetFloat(expression.EnableVariantName(), texture ? 1.0f : 0.0f);
    if (texture)
        material->EnableKeyword(expression.EnableVariantName());
    else
        material->DisableKeyword(expression.EnableVariantName());
}

void CharacterModel::DisposeBody() {
    // With the bone list empty, RefreshAccessory does nothing until the next body has been bound.
    _bones.clear();
    _renderers.clear();
    if (Engine::Animator* animator = _animator.Get()) {
        // The pooled copy must not keep a controller or avatar that this model may unload.
        animator->SetController(nullptr);
        animator->avatar = nullptr;
    }
    _animator = nullptr;
    // The slots let go of the body's renderers first, so nothing they release touches the copy
    // after it is home.
    _combineModel->DisposeRenderer();
    for (auto& slot : _partModels) slot->DisposeRenderer();
    if (GameObject* body = _body.Get()) {
        // Restoring comes before the return, because after it the copy may already belong to
        // someone else.
        RestoreRenderers(_bodyStates);
        KesPool::Return(_bodyName, body);
    }
    _bodyStates.clear();
    _body = nullptr;
    _bodyName.clear();
}

// Returns one accessory, or the whole set for part -1. The slot unbinds first, then the snapshot
// is restored, then the copy goes home; unbinding later would wipe the restored materials.
void CharacterModel::DisposeAccessory(int part) {
    for (size_t i = 0; i < _accessories.size(); ++i) {
        if (part != -1 && static_cast<int>(i) != part) continue;
        if (GameObject* accessory = _accessories[i].Get()) {
            _accessoryModels[i]->DisposeRenderer();
            RestoreRenderers(_accessoryStates[i]);
            KesPool::Return(_accessoryNames[i], accessory);
        }
        // The entries are emptied even when the object no longer resolves, so the lists stay in
        // step.
        _accessoryStates[i].clear();
        _accessoryNames[i].clear();
        _accessories[i] = nullptr;
    }
}

void CharacterModel::DisposeAnimartor() {
    if (!_animatorName.empty()) KesResource::Unload(_animatorName, User());
    _animatorName.clear();
    _animatorController = nullptr;
}

void CharacterModel::DisposeAvatarInfo() {
    // The name is the sign of being a user: it is set just for a resource that was kept, so it
    // decides whether there is something to unload.
    if (!_avatarInfoName.empty()) KesResource::Unload(_avatarInfoName, User());
    _avatarInfoName.clear();
    _avatarInfo = nullptr;
}

void CharacterModel::DisposeExpression() {
    if (_expressionTextureHandler) KesResource::Unload(_expressionTextureHandler->Name, User());
    _expressionTextureHandler.reset();
}

// Gives back what the model holds, once; later calls return at the first line. After it Update
// does nothing and late answers are returned to their source.
void CharacterModel::Dispose() {
    if (_disposed) return;
    _disposed = true;  // first: notices raised below find a disposed model
    ++_combineRun;
    if (!KesResource::Current() || !KesResource::Current()->Loader() || !KesPool::Current()) {
        // The services are gone (the runtime is ending): nothing left to give back to.
        _avatarInfoName.clear();
        _animatorName.clear();
        _expressionTextureHandler.reset();
        _body = nullptr;
        for (auto& a : _accessories) a = nullptr;
        return;
    }
    DisposeAvatarInfo();
    DisposeAnimartor();
    DisposeExpression();
    // Loads still on their way are left now: their answers find the model disposed.
    if (!_avatarLoading.empty() && _avatarLoading != _avatarInfoName)
        KesResource::Unload(_avatarLoading, User());
    if (!_animatorLoading.empty()) KesResource::Unload(_animatorLoading, User());
    if (!_expressionLoading.empty()) KesResource::Unload(_expressionLoading, User());
    _avatarLoading.clear();
    _animatorLoading.clear();
    _expressionLoading.clear();
    _isAvatarLoading = _isAnimatorLoading = _isExpressionLoading = false;
    // Body and accessories go before the slots are disposed, since returning them still works
    // through those slots.
    DisposeBody();
    DisposeAccessory(-1);
    _combineModel->Dispose();
    for (auto& slot : _partModels) slot->Dispose();
    for (auto& slot : _accessoryModels) slot->Dispose();
    // The combine products belong to this model alone.
    if (Engine::Runtime::TryCurrent()) {
        // These were neither pooled nor loaded by name, so they are destroyed rather than
        // returned, and this needs a live runtime.
        if (Engine::Mesh* mesh = _combinedMesh.Get()) Engine::Destroy(mesh);
        if (Engine::Material* material = _combinedMaterial.Get()) Engine::Destroy(material);
        for (auto& texture : _combinedTextures)
            if (Engine::RenderTexture* t = texture.Get()) Engine::Destroy(t);
    }
    _combinedMesh = nullptr;
    _combinedMaterial = nullptr;
    _combinedTextures.clear();
}

// Renderers that no longer resolve are left out, so a position in the result need not match one in
// the stored list.
std::vector<SkinnedMeshRenderer*> CharacterModel::Renderers() const {
    std::vector<SkinnedMeshRenderer*> out;
    for (const auto& r : _renderers)
        if (r) out.push_back(r.Get());
    return out;
}

// A bone that is gone stays in the list as null, because dropping it would shift the positions of
// the bones after it.
std::vector<Transform*> CharacterModel::Bones() const {
    std::vector<Transform*> out;
    out.reserve(_bones.size());
    for (const auto& b : _bones) out.push_back(b.Get());
    return out;
}

// Entries without a bone are kept as null, so an index here still matches the one in the bone
// settings.
std::vector<Transform*> CharacterModel::AccessoryBones() const {
    std::vector<Transform*> out;
    out.reserve(_accessoryBones.size());
    for (const auto& b : _accessoryBones) out.push_back(b.Get());
    return out;
}

// Gives the combine slot when it is in use or when no part slots exist, and otherwise the first
// part. The result is therefore not null, though its material may be.
std::shared_ptr<CharacterModel::BaseModel> CharacterModel::MainModel() const {
    if (_combineModel->ModelKey() != 0 || _partModels.empty()) return _combineModel;
    return _partModels.front();
}

// True while a changed key still waits for Update. It says nothing of requests already sent, which
// IsLoading covers.
bool CharacterModel::IsDirty() const {
    if (_combineModel->ModelIsDirty() || _combineModel->MaterialIsDirty()) return true;
    if (_avatarIsDirty || _animatorIsDirty || _expressionIsDirty) return true;
    for (const auto& s : _partModels)
        if (s->ModelIsDirty() || s->MaterialIsDirty()) return true;
    for (const auto& s : _accessoryModels)
        if (s->ModelIsDirty() || s->MaterialIsDirty()) return true;
    return false;
}

// True while a slot, the avatar info, the animator or the expression awaits an answer. A key that
// was set but not yet picked up by Update does not count, so ask IsDirty as well.
bool CharacterModel::IsLoading() const {
    if (_combineModel->IsLoading() || _isAvatarLoading || _isAnimatorLoading || _isExpressionLoading)
        return true;
    for (const auto& s : _partModels)
        if (s->IsLoading()) return true;
    for (const auto& s : _accessoryModels)
        if (s->IsLoading()) return true;
    return false;
}

}  // namespace Kestrune::Character
