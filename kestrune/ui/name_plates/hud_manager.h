#pragma once
// HUDManager: the mesh name plates. Keeps a process-wide registry of owners, takes each owner's
// plate (a HUDControl) from the pool under the HUD settings' template name, parents it under
// itself on the "UI" layer, and every LateUpdate projects each plate from the main camera's
// screen into the UI camera's space, with a depth mapped from the owner's distance. Cameras
// destroyed by a scene load are looked up again; records without a plate or with a destroyed
// owner are handled as by KesHUD. Main thread only.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/camera.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/ui/name_plates/hud_control.h"
#include "kestrune/ui/name_plates/t_texture_manager.h"

namespace Kestrune::HUD {

struct TransformationParam {
    float cameraPixelWidth = 0;
    float cameraPixelHeight = 0;
    float canvasDepthRangeNear = 0;
    float canvasDepthRangeFar = 0;
    float viewDepthNear = 0;
    float viewDepthFar = 0;
    Engine::Rect uiCameraScreenRect;

    // A main-camera screen point (pixels, z the distance in front) in UI-camera space. Equal
    // view-depth ends map depths up to them onto the near end, farther ones onto the far end.
    Engine::Vector3 ProjectToUICameraSpace(Engine::Vector3 screenPoint) const;
};

class HUDManager final : public MonoSingleton<HUDManager> {
public:
    using OnLoadCallback = std::function<void(Engine::GameObject* plate)>;

    class HUDInfo {
    public:
        Engine::Ref<Engine::Transform> owner;
        float ownerHeight = 0;
        Engine::Ref<Engine::GameObject> plateObject;
        Engine::Ref<Engine::Transform> transform;
        float cameraDistance = 0;
        Engine::Ref<HUDControl> controller;
        int CompareTo(const HUDInfo& other) const {
            return cameraDistance > other.cameraDistance ? -1 : cameraDistance < other.cameraDistance ? 1 : 0;
        }

        // Bookkeeping of the manager: the address the record is filed under, the template its plate
        // came from, and whether it was removed (a plate arriving later goes back to the pool).
        const Engine::Transform* key = nullptr;
        std::string templateName;
        bool removed = false;
    };

    // Makes the texture manager, sets "_MinSize", copies the title parameters from the settings,
    // switches the KesHUD layer on and gives the one at "KesUI/KesHUD" the settings' height offset.
    static void Initialize();
    static TTextureManager<HUDControl>* TextureManager() { return _textureManager.get(); }
    // The same manager shared with scripts (a script may keep it past a later Initialize).
    static std::shared_ptr<TTextureManager<HUDControl>> SharedTextureManager() { return _textureManager; }
    // For tests and tools: the texture manager to use from now on.
    static void SetTextureManager(std::shared_ptr<TTextureManager<HUDControl>> manager) {
        _textureManager = std::move(manager);
    }
    static Engine::Vector4 TitleTextureTilingOffset() { return _titleTextureTilingOffset; }
    static float NoGuildNameOffset() { return _noGuildNameOffset; }
    static void SetHUDControlParams(Engine::Vector4 titleTextureTilingOffset, float noGuildNameOffset);

    static void AddHUD(Engine::Transform* owner, float ownerHeight, OnLoadCallback onLoad);
    static void RemoveHUD(Engine::Transform* owner);
    static void ChangeHeight(Engine::Transform* owner, float ownerHeight);
    // Returns every plate to the pool and forgets every owner.
    static void RemoveAllHUD();
    static const HUDInfo* Find(const Engine::Transform* owner);
    static size_t Count() { return _huds.size(); }

    void SetHUDMinSize(float size);
    const TransformationParam& Parameters() const { return transformationParam; }
    // Recomputes the transformation parameters (also when the screen parameters change).
    void OnScreenParameterChange();

    void Start() override;
    void LateUpdate() override;

private:
    static void OnLoadHUD(const std::shared_ptr<HUDInfo>& info, Engine::Object* resource,
                          const OnLoadCallback& onLoad);
    static void Forget(const std::shared_ptr<HUDInfo>& info);
    static int HudLayer();
    bool Cameras();
    void ComputeParameters();

    Engine::Ref<Engine::Camera> _mainCamera;
    Engine::Ref<Engine::Transform> _mainCameraTransform;
    Engine::Ref<Engine::Camera> _uiCamera;
    Engine::Ref<Engine::Transform> _uiCameraTransform;
    float _sqrCullDistance = 0;
    bool _started = false;
    TransformationParam transformationParam;
    std::vector<std::shared_ptr<HUDInfo>> _dead;

    static inline std::shared_ptr<TTextureManager<HUDControl>> _textureManager;
    static inline Engine::Vector4 _titleTextureTilingOffset;
    static inline float _noGuildNameOffset = 0;
    static inline std::vector<std::shared_ptr<HUDInfo>> _huds;
    static inline std::unordered_map<const Engine::Transform*, std::shared_ptr<HUDInfo>> _owners;
};

}  // namespace Kestrune::HUD
