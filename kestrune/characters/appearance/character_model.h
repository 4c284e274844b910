#pragma once
// CharacterModel: one character's choice of appearance pieces as integer keys (avatar, animator,
// expression, combined body, body parts, accessories, colours). Setters record a key and mark
// what became stale; Update turns stale marks into loads in a fixed order; the answers bind what
// arrived. An answer that no longer matches the current choice, or that arrives after Dispose,
// goes back to its pool or loader. Main thread.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/characters/settings/model_settings.h"
#include "kestrune/core/base/enumerator.h"
#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::Character {

using PartColor = Engine::Color;

class CharacterModel : public std::enable_shared_from_this<CharacterModel> {
public:
    // One slot: a model key and a material key, each with a stale mark and a loading mark.
    class BaseModel : public std::enable_shared_from_this<BaseModel> {
    public:
        virtual ~BaseModel() = default;

        void Update();
        // A new mesh baked from the slot's skinned renderer; none otherwise.
        Engine::Mesh* BakeMesh() const;
        void SetRenderer(Engine::Component* renderer);
        void DisposeRenderer() { _renderer = nullptr; }
        void DisposeModel();
        void DisposeMaterial();
        virtual void Dispose();
        virtual void RefreshRenderer();

        const ModelSettings& Settings() const { return *_settings; }
        Engine::Component* Renderer() const { return _renderer.Get(); }
        Engine::Material* Material() const { return _material.Get(); }
        int ModelKey() const { return _modelKey; }
        void SetModelKey(int key);
        int MaterialKey() const { return _materialKey; }
        void SetMaterialKey(int key);
        bool ModelIsDirty() const { return _modelIsDirty; }
        bool MaterialIsDirty() const { return _materialIsDirty; }
        bool IsLoading() const { return _isModelLoading || _isMaterialLoading; }
        bool Disposed() const { return _disposed; }

        std::function<void(BaseModel*)> OnLoadMaterialHandler;

    protected:
        BaseModel(const ModelSettings& settings, int modelKey, int materialKey);
        virtual void UpdateModel() = 0;
        void UpdateMaterial();
        void OnLoadMaterial(Engine::Material* material, int request);

        const ModelSettings* _settings;
        Engine::Ref<Engine::Component> _renderer;
        Engine::Ref<Engine::Material> _material;
        std::string _materialName;  // the pool of the held material
        int _modelKey = 0;
        int _materialKey = 0;
        bool _isModelLoading = false;
        bool _isMaterialLoading = false;
        bool _disposed = false;
        bool _modelIsDirty = false;
        bool _materialIsDirty = false;
        int _materialRequest = 0;  // the latest material request; older answers go home
    };

    // A body-part slot: a mesh info put on a renderer of the avatar body.
    class InfoModel final : public BaseModel {
    public:
        InfoModel(const PartModelSettings& settings, int modelKey, int materialKey)
            : BaseModel(settings, modelKey, materialKey) {}
        void RefreshRenderer() override;
        void Dispose() override;
        void SetRenderer(Engine::SkinnedMeshRenderer* renderer, AvatarInfo* avatarInfo,
                         const std::vector<Engine::Transform*>& bones);
        MeshInfo* GetMeshInfo() const { return _meshInfo.Get(); }
        // The slot is the loader's user of its mesh info.
        Resource::ResourceUser User() const { return Resource::ResourceUser(static_cast<const void*>(this)); }

        std::function<void()> OnLoadInfoModelHandler;

    protected:
        void UpdateModel() override;

    private:
        void OnLoadMeshInfo(const Resource::ResourceRef& resource, const std::string& name);
        void DisposeMesh();
        void ReleaseMeshInfo();

        Engine::Ref<AvatarInfo> _avatarInfo;
        Engine::Ref<MeshInfo> _meshInfo;
        std::string _meshInfoName;     // the name the held mesh info was loaded by
        std::string _meshInfoLoading;  // the name of the latest load
        std::vector<Engine::Transform*> _bones;
    };

    // A pooled-template slot: the combined body or an accessory.
    class TemplateModel final : public BaseModel {
    public:
        // `onLoaded(instance, slot, current, pool)`: `current` is false for an answer that an
        // earlier request of this slot left behind; `pool` is the name the instance came by.
        using LoadedHandler =
            std::function<void(Engine::GameObject*, TemplateModel*, bool, const std::string&)>;
        TemplateModel(const ModelSettings& settings, int modelKey, int materialKey, LoadedHandler onLoaded)
            : BaseModel(settings, modelKey, materialKey), _onLoaded(std::move(onLoaded)) {}

    protected:
        void UpdateModel() override;

    private:
        LoadedHandler _onLoaded;
        int _modelRequest = 0;
    };

    using BodyChangeHandler = std::function<void()>;

    // Sizes come from the loaded CharacterSettings (none loaded: no slots).
    CharacterModel(Engine::Transform* parent, BodyChangeHandler onBodyChangeHandler);
    ~CharacterModel();
    CharacterModel(const CharacterModel&) = delete;
    CharacterModel& operator=(const CharacterModel&) = delete;

    void SetAvatar(int avatarKey, int animatorKey);
    void SetAnimator(int animatorKey);
    void SetExpression(int expressionKey);
    void SetCombine(int modelKey, int materialKey);
    void SetPart(int part, int modelKey, int materialKey);
    void SetAccessory(int part, int modelKey, int materialKey, int parentKey);
    void SetColor(int part, PartColor color);

    int AvatarKey() const { return _avatarKey; }
    void SetAvatarKey(int key) { SetAvatar(key, -1); }
    int AnimatorKey() const { return _animatorKey; }
    int ExpressionKey() const { return _expressionKey; }

    void Update();
    void Dispose();
    // Merges the part meshes and textures into the combined renderer of the body over three
    // routine steps. `onCombinedHandler(body, renderer)` gets the renderer on success, and none
    // when the combine failed (the part keys are kept then).
    using CombinedHandler = std::function<void(Engine::GameObject*, Engine::SkinnedMeshRenderer*)>;
    void Combine(CombinedHandler onCombinedHandler, bool resetCombineResources);

    Engine::GameObject* Body() const { return _body.Get(); }
    Engine::Animator* Animator() const { return _animator.Get(); }
    std::vector<Engine::SkinnedMeshRenderer*> Renderers() const;
    std::vector<Engine::Transform*> Bones() const;
    std::vector<Engine::Transform*> AccessoryBones() const;
    AvatarInfo* GetAvatarInfo() const { return _avatarInfo.Get(); }
    const std::vector<std::shared_ptr<TemplateModel>>& AccessoryModels() const { return _accessoryModels; }
    const std::vector<std::shared_ptr<InfoModel>>& PartModels() const { return _partModels; }
    const std::shared_ptr<TemplateModel>& CombineModel() const { return _combineModel; }
    std::shared_ptr<BaseModel> MainModel() const;
    bool IsDirty() const;
    bool IsLoading() const;
    bool Disposed() const { return _disposed; }
    Engine::Transform* Parent() const { return _parent.Get(); }
    Engine::Texture* ExpressionTexture() const;
    std::optional<PartColor> GetColor(int part) const;
    Engine::Mesh* CombinedMesh() const { return _combinedMesh.Get(); }
    Engine::Material* CombinedMaterial() const { return _combinedMaterial.Get(); }
    const std::vector<Engine::Ref<Engine::RenderTexture>>& CombinedTextures() const {
        return _combinedTextures;
    }

    std::function<void()> OnAnimatorChanged;
    std::function<void(Engine::Material*)> OnMaterialChanged;
    std::function<void()> OnAvatarInfoChanged;
    std::function<void()> OnPartModelChange;
    std::function<void(int)> OnRefreshAccessory;

    // The loader's user for the model's own pieces.
    Resource::ResourceUser User() const { return Resource::ResourceUser(static_cast<const void*>(this)); }

private:
    struct RendererState;  // a renderer of a pooled instance as it came from the pool

    void UpdateAvatar();
    void UpdateAnimator();
    void UpdateExpression();
    void OnLoadAvatarInfo(const Resource::ResourceRef& resource, const std::string& name);
    void OnLoadBody(Engine::GameObject* instance, bool current, const std::string& poolName);
    void OnLoadAnimator(const Resource::ResourceRef& resource, const std::string& name);
    void OnLoadExpression(const Resource::ResourceRef& resource, const std::string& name);
    void OnLoadPartModel();
    void OnLoadAccessory(Engine::GameObject* instance, TemplateModel* slot, bool current,
                         const std::string& pool);
    void OnLoadMaterial(BaseModel* slot);

    void RefreshAnimaor();
    void RefreshBone();
    void RefreshRenderer();
    void RefreshAccessory(int part, bool active);
    void RefreshColor(Engine::Material* material, int part);
    void RefreshExpression(Engine::Material* material);

    void DisposeBody();
    void DisposeAccessory(int part);
    void DisposeAnimartor();
    void DisposeAvatarInfo();
    void DisposeExpression();

    Enumerator DoCombine(CombinedHandler onCombinedHandler);
    void FailCombine(const CombinedHandler& handler, Engine::GameObject* body);

    std::string AvatarInfoName() const;
    std::string AnimatorName() const;
    std::string ExpressionName() const;

    Engine::Ref<Engine::Transform> _parent;
    Engine::Ref<Engine::GameObject> _body;
    std::string _bodyName;  // the pool the body came from
    std::vector<RendererState> _bodyStates;
    Engine::Ref<Engine::Animator> _animator;
    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> _renderers;
    std::vector<Engine::Ref<Engine::Transform>> _bones;

    Engine::Ref<AvatarInfo> _avatarInfo;
    std::string _avatarInfoName;
    std::string _avatarLoading;  // the name of the latest avatar load
    bool _avatarIsDirty = false;
    int _avatarKey = 0;
    int _bodyRequest = 0;  // the latest avatar body request

    Engine::Ref<Engine::AnimatorController> _animatorController;
    std::string _animatorName;
    std::string _animatorLoading;
    bool _animatorIsDirty = false;
    int _animatorKey = 0;

    bool _expressionIsDirty = false;
    int _expressionKey = 0;
    std::shared_ptr<Resource::ResourceInfo> _expressionTextureHandler;
    std::string _expressionLoading;

    std::shared_ptr<TemplateModel> _combineModel;
    std::vector<std::shared_ptr<InfoModel>> _partModels;
    std::vector<Engine::Ref<Engine::GameObject>> _accessories;
    std::vector<std::vector<RendererState>> _accessoryStates;
    std::vector<std::string> _accessoryNames;  // the pool each accessory came from
    std::vector<Engine::Ref<Engine::Transform>> _accessoryBones;
    std::vector<int> _accessoryParentIndexes;
    std::vector<std::shared_ptr<TemplateModel>> _accessoryModels;

    Engine::Ref<Engine::Mesh> _combinedMesh;
    Engine::Ref<Engine::Material> _combinedMaterial;
    std::vector<Engine::Ref<Engine::RenderTexture>> _combinedTextures;
    int _combineRun = 0;  // the latest combine; an older one stops at its next step

    BodyChangeHandler _onBodyChanged;
    std::vector<std::optional<PartColor>> _partColors;

    bool _isAvatarLoading = false;
    bool _isAnimatorLoading = false;
    bool _isExpressionLoading = false;
    bool _disposed = false;
};

}  // namespace Kestrune::Character
