#pragma once
// MapManager: the mini-map. An orthographic camera of the template "MeshMap_Root" looks down on a
// ground quad showing a map texture and an icon mesh of 1000 quads (one per icon, pictures from
// the atlas "MapIconAtlas") and renders into the scripts' render texture. Icon changes edit
// working copies of the icon mesh; after the frame they are uploaded at most once.
//
// Quad n owns vertices 4n..4n+3 (corners (xMin,zMin), (xMin,zMin+h), (xMin+w,zMin+h),
// (xMin+w,zMin)) with the same corners of its texture rectangle and triangles (4n,4n+1,4n+2),
// (4n,4n+2,4n+3). Icon i lies 0.001 x i above its drawing height, so higher numbers draw on top.
#include <string>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "kestrune/characters/minimap/map_icon_info.h"
#include "kestrune/characters/texture_atlas/texture_atlas.h"
#include "kestrune/core/base/mono_singleton.h"

namespace Engine {
class Runtime;
}  // namespace Engine

namespace Kestrune {

class MapManager : public MonoSingleton<MapManager> {
public:
    using MapIconInfo = Kestrune::MapIconInfo;

    static constexpr const char* kRootTemplate = "MeshMap_Root";
    static constexpr const char* kGroundMaterial = "Mesh_Map";
    static constexpr const char* kIconMaterial = "Mesh_Map_Icon";
    static constexpr const char* kIconAtlas = "MapIconAtlas";
    static constexpr int kIconCount = 1000;
    static constexpr float kIconSize = 50;
    static constexpr float kIconLift = 0.001f;

    // Stores the three values on the instance and starts loading the template.
    static void Initialization(Engine::RenderTexture* renderTexture, int scale, Engine::Vector2 offset);

    // Lays out the ground quad and every icon quad for a map of mapSize (x by z); nothing until
    // the template has arrived.
    void UpdateMesh(Engine::Vector2 mapSize);
    // Shows another texture on the ground quad; only the latest request binds.
    void ChangeGroundTexture(const std::string& textureName);

    // Icon operations. An icon number outside 0..999 throws std::out_of_range, a call before
    // UpdateMesh has built the working copies std::logic_error; nothing changes then.
    void UpdateIconTexture(int iconIndex, const std::string& rectName);
    void UpdateIconPosition(int iconIndex, Engine::Vector3 rolePosition);
    void UpdateIconHeight(int iconIndex, int newHeight);
    void UpdateIconRotateAngle(int iconIndex, float rotateAngle);
    void UpdateIconRotation(int iconIndex, float angle);

    void UpdateCameraOrthographicSize(float size);
    void UpdateCameraPosition(Engine::Vector3 position);
    // Uploads the working copies into the icon mesh.
    void RefreshIconMesh();

    // For the character actor and the movement systems: throws std::out_of_range unless index
    // lies in -1..999 (checked where an icon link is stored).
    static void CheckIconLink(int index);
    // Follow calls of characters: skipped without an instance, without working copies or for
    // an icon number outside 0..999; never create the service.
    static void FollowIconPosition(int iconIndex, Engine::Vector3 rolePosition);
    static void FollowIconRotation(int iconIndex, float angle);

    // Builds the arrangement from the arrived template (a copy becomes the child "MeshMap_Root")
    // and starts loading the materials; a second template is ignored.
    void Assemble(const Engine::GameObject& original);

    bool hasWorkingCopies() const { return !iconVertices.empty(); }
    bool isIconDirty() const { return _isIconDirty; }
    const std::vector<Engine::Vector3>& IconVertices() const { return iconVertices; }
    const std::vector<Engine::Vector2>& IconUVs() const { return iconUVs; }

    Engine::Ref<Engine::GameObject> rootObject;
    Engine::Ref<Engine::Camera> mapCamera;
    Engine::Ref<Engine::Transform> cameraTransform;
    Engine::Ref<Engine::MeshRenderer> iconRenderer;
    Engine::Ref<Engine::MeshFilter> iconFilter;
    Engine::Ref<Engine::MeshRenderer> groundRenderer;
    Engine::Ref<Engine::MeshFilter> groundFilter;
    Engine::Ref<Engine::Mesh> iconMesh;
    Engine::Ref<Engine::Mesh> groundMesh;
    Engine::Ref<TextureAtlas> iconAtlas;
    Engine::Ref<Engine::RenderTexture> renderTexture;
    Engine::Vector2 mapOffset;
    int mapScale = 1;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadTemplate();
    void OnIconMaterialLoaded(Engine::Object* asset);
    void OnGroundMaterialLoaded(Engine::Object* asset);
    void OnGroundTextureLoaded(const std::string& name, Engine::Object* asset);
    void ApplyGroundTexture();
    void CheckIcon(int iconIndex) const;
    Engine::Vector3 IconCentre(int iconIndex) const;
    void TurnIcon(int iconIndex, Engine::Quaternion rotation);
    void AfterFrame();

    std::vector<Engine::Vector3> iconVertices;
    std::vector<Engine::Vector2> iconUVs;
    bool _isIconDirty = false;
    bool _templateRequested = false;
    std::string _groundTextureName;     // the ground texture in use (its load's user is the ground renderer)
    std::string _pendingGroundTexture;  // requested, not yet arrived; only it may bind
    Engine::Ref<Engine::Texture> _groundTexture;
    Engine::Runtime* _runtime = nullptr;
    Engine::FrameHooks::Id _afterFrameHook = 0;
};

}  // namespace Kestrune
