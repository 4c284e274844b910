/*
 * Builds and updates a mini-map made of a ground quad and one mesh that holds a quad for each
 * icon. Initialization requests the template; its arrival creates the meshes and starts the
 * material loads, and the icon atlas and ground texture follow. UpdateMesh then has to lay out the
 * icons before they can be changed. Icon calls edit CPU copies of the vertices and mark them
 * dirty, and a hook late in the frame uploads them once. Load callbacks hold a weak reference to
 * the map, as they may arrive after it is gone.
 */
#include "kestrune/characters/minimap/map_manager.h"

#include <stdexcept>
#include <string>

#include "engine/content/template_asset.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Resource::KesResource;
using Resource::ResourceRef;
using Resource::ResourceUser;

constexpr const char* kMainTexture = "_MainTex";
constexpr int kIconVertices = MapManager::kIconCount * 4;

// Quads of the layout: triangles (4n, 4n+1, 4n+2) and (4n, 4n+2, 4n+3).
std::vector<int> QuadTriangles(int quads) {
    // The second quad, n = 1, gives 4, 5, 6 and 4, 5 + 1, 7 in the same pattern, so each quad uses
    // only its own four vertices and can be edited alone.
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(quads) * 6);
    for (int n = 0; n < quads; ++n)
        for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(4 * n + k);
    return triangles;
}

// Corner k of a quad at (x, z) of size (w, h): 0 (xMin, zMin), 1 (xMin, zMax), 2 (xMax, zMax), 3 (xMax,
// zMin).
void PlaceQuad(Vector3* vertices, Vector2* uv, Vector2 corner, Vector2 size, float height,
               Engine::Rect texture) {
    const float x0 = corner.x, z0 = corner.y, x1 = corner.x + size.x, z1 = corner.y + size.y;
    vertices[0] = {x0, height, z0};
    vertices[1] = {x0, height, z1};
    vertices[2] = {x1, height, z1};
    vertices[3] = {x1, height, z0};
    // Texture corners follow the same order as the vertices; UpdateIconTexture relies on it. An
    // all-zero rectangle puts all four corners on one texture point.
    const float u0 = texture.x, v0 = texture.y, u1 = texture.x + texture.width,
                v1 = texture.y + texture.height;
    uv[0] = {u0, v0};
    uv[1] = {u0, v1};
    uv[2] = {u1, v1};
    uv[3] = {u1, v0};
}

Engine::Mesh* NewQuadMesh(int quads) {
    // The runtime takes ownership of the mesh; the map only refers to it and tests for null before
    // use.
    auto* mesh = Engine::Runtime::Current().lifecycle().Adopt(std::make_unique<Engine::Mesh>());
    // Vertices are set before the triangles, so that the indices have vertices to refer to. They
    // stay at zero until UpdateMesh.
    mesh->SetVertices(std::vector<Vector3>(static_cast<size_t>(quads) * 4));
    mesh->SetUv(std::vector<Vector2>(static_cast<size_t>(quads) * 4));
    mesh->SetTriangles(QuadTriangles(quads));
    return mesh;
}

Engine::Object* Asset(const ResourceRef& resource) {
    // A loaded instance takes precedence over the shared resource; null means that neither is
    // there, and the callers' casts pass that null on.
    if (resource.instance) return resource.instance;
    return resource.info ? resource.info->Resource.Get() : nullptr;
}

}  // namespace

void MapManager::Awake() {
    MonoSingleton<MapManager>::Awake();
    // The stored runtime also marks the hook as installed, so a second Awake does not add another.
    if (_runtime) return;
    _runtime = &Engine::Runtime::Current();
    Engine::Ref<MapManager> self(this);
    // After the frame's changes (scripts, movement systems, late updates), before drawing.
    _afterFrameHook = _runtime->hooks().Add(
        Engine::FrameStage::Render,
        [self] {
            if (MapManager* live = self.Get()) live->AfterFrame();
        },
        -1000);
}

void MapManager::OnDestroy() {
    // The hook is removed only from the runtime it was added to; if that one has ended or been
    // replaced, the id means nothing to the current one.
    if (_runtime && Engine::Runtime::TryCurrent() == _runtime) _runtime->hooks().Remove(_afterFrameHook);
    _runtime = nullptr;
    MonoSingleton<MapManager>::OnDestroy();
}

void MapManager::Initialization(Engine::RenderTexture* renderTexture, int scale, Vector2 offset) {
    MapManager* map = Instance();
    map->renderTexture = renderTexture;
    map->mapScale = scale;
    map->mapOffset = offset;
    // The camera exists only once the template is assembled. Before that the texture waits in
    // renderTexture and Assemble hands it over; on a later call it is switched here.
    if (Engine::Camera* camera = map->mapCamera.Get()) camera->targetTexture = renderTexture;
    map->LoadTemplate();
}

void MapManager::LoadTemplate() {
    if (_templateRequested) return;
    // Set before the request, so repeated Initialization calls change the settings without loading
    // the template again.
    _templateRequested = true;
    Engine::Ref<MapManager> self(this);
    KesResource::Load(kRootTemplate, ResourceUser(static_cast<const void*>(this)),
                      [self](const ResourceRef& resource, const Resource::ResourceArgs&) {
                          if (MapManager* live = self.Get()) {
                              const Engine::Object* asset = Asset(resource);
                              const Engine::GameObject* root = nullptr;
                              // The template may arrive wrapped in a TemplateAsset or as a plain
                              // game object; anything else is ignored.
                              if (auto* templ = dynamic_cast<const Engine::TemplateAsset*>(asset))
                                  root = templ->root();
                              else
                                  root = dynamic_cast<const Engine::GameObject*>(asset);
                              if (root) live->Assemble(*root);
                          }
                      });
}

void MapManager::Assemble(const Engine::GameObject& original) {
    // One map has one root; a second one would replace the meshes and references in use.
    if (rootObject) return;
    Engine::GameObject* root = Engine::Instantiate(original, transform());
    root->SetName(kRootTemplate);
    rootObject = root;
    Engine::Transform* cameraNode = root->transform()->Find("MapNode_Camera");
    Engine::Transform* iconNode = root->transform()->Find("MapNode_IconMesh");
    Engine::Transform* groundNode = root->transform()->Find("MapNode_GroundMesh");
    // All three nodes are checked before any is used, so with one missing no mesh is made and
    // UpdateMesh does nothing.
    if (!cameraNode || !iconNode || !groundNode) {
        Engine::Debug::LogError(
            "MapManager: the template \"MeshMap_Root\" lacks MapNode_Camera, MapNode_IconMesh or "
            "MapNode_GroundMesh");
        return;
    }
    cameraTransform = cameraNode;
    mapCamera = cameraNode->gameObject()->GetComponent<Engine::Camera>();
    if (Engine::Camera* camera = mapCamera.Get()) camera->targetTexture = renderTexture;
    iconRenderer = iconNode->gameObject()->GetComponent<Engine::MeshRenderer>();
    iconFilter = iconNode->gameObject()->GetComponent<Engine::MeshFilter>();
    groundRenderer = groundNode->gameObject()->GetComponent<Engine::MeshRenderer>();
    groundFilter = groundNode->gameObject()->GetComponent<Engine::MeshFilter>();
    // A missing filter can be added here, but a missing renderer is left out: the blocks below
    // then skip its material.
    if (!iconFilter) iconFilter = iconNode->gameObject()->AddComponent<Engine::MeshFilter>();
    if (!groundFilter) groundFilter = groundNode->gameObject()->AddComponent<Engine::MeshFilter>();

    iconMesh = NewQuadMesh(kIconCount);
    groundMesh = NewQuadMesh(1);
    iconFilter->sharedMesh = iconMesh;
    groundFilter->sharedMesh = groundMesh;
    if (!Resource::KesResource::Instance()->Loader()) return;  // no content to load the materials from

    Engine::Ref<MapManager> self(this);
    // The renderer is the named user of its material, while the template was requested in the
    // map's own name.
    if (Engine::MeshRenderer* icon = iconRenderer.Get())
        KesResource::Load(kIconMaterial, ResourceUser(static_cast<const void*>(icon)),
                          [self](const ResourceRef& resource, const Resource::ResourceArgs&) {
                              if (MapManager* live = self.Get()) live->OnIconMaterialLoaded(Asset(resource));
                          });
    if (Engine::MeshRenderer* ground = groundRenderer.Get())
        KesResource::Load(kGroundMaterial, ResourceUser(static_cast<const void*>(ground)),
                          [self](const ResourceRef& resource, const Resource::ResourceArgs&) {
                              if (MapManager* live = self.Get())
                                  live->OnGroundMaterialLoaded(Asset(resource));
                          });
}

void MapManager::OnIconMaterialLoaded(Engine::Object* asset) {
    auto* material = dynamic_cast<Engine::Material*>(asset);
    Engine::MeshRenderer* icon = iconRenderer.Get();
    // The renderer may have been destroyed while the material was loading, so it is looked up
    // again here.
    if (!material || !icon) return;
    icon->sharedMaterial = material;
    Engine::Ref<MapManager> self(this);
    // The atlas is requested only now because its texture goes into the material just set. The
    // atlas itself is kept for UpdateIconTexture, which looks up icon rectangles in it.
    KesResource::Load(kIconAtlas, ResourceUser(static_cast<const void*>(icon)),
                      [self](const ResourceRef& resource, const Resource::ResourceArgs&) {
                          MapManager* live = self.Get();
                          auto* atlas = dynamic_cast<TextureAtlas*>(Asset(resource));
                          if (!live || !atlas) return;
                          live->iconAtlas = atlas;
                          if (Engine::MeshRenderer* renderer = live->iconRenderer.Get())
                              if (Engine::Material* m = renderer->sharedMaterial.Get())
                                  m->SetTexture(kMainTexture, atlas->atlas.Get());
                      });
}

void MapManager::OnGroundMaterialLoaded(Engine::Object* asset) {
    auto* material = dynamic_cast<Engine::Material*>(asset);
    Engine::MeshRenderer* ground = groundRenderer.Get();
    if (!material || !ground) return;
    ground->sharedMaterial = material;
    ApplyGroundTexture();
}

// Called when the ground material arrives and when a ground texture arrives. Whichever comes
// second finds both present and binds them, so the two loads may finish in either order.
void MapManager::ApplyGroundTexture() {
    Engine::MeshRenderer* ground = groundRenderer.Get();
    Engine::Material* material = ground ? ground->sharedMaterial.Get() : nullptr;
    if (material && _groundTexture) material->SetTexture(kMainTexture, _groundTexture.Get());
}

void MapManager::ChangeGroundTexture(const std::string& textureName) {
    // Load and unload have to name the same user, so it is chosen once for this call: the ground
    // renderer, or the map while there is none.
    const void* user = groundRenderer.Get();
    if (!user) user = this;
    // The texture in use and a request still in flight both give up their user: only the
    // latest request binds.
    if (!_groundTextureName.empty()) KesResource::Unload(_groundTextureName, ResourceUser(user));
    // The second test keeps a name that is both bound and pending from being unloaded twice.
    if (!_pendingGroundTexture.empty() && _pendingGroundTexture != _groundTextureName)
        KesResource::Unload(_pendingGroundTexture, ResourceUser(user));
    _groundTextureName.clear();
    // Set before Load, so that a callback running inside that call already matches.
    _pendingGroundTexture = textureName;
    Engine::Ref<MapManager> self(this);
    KesResource::Load(textureName, ResourceUser(user),
                      [self, textureName](const ResourceRef& resource, const Resource::ResourceArgs&) {
                          if (MapManager* live = self.Get())
                              live->OnGroundTextureLoaded(textureName, Asset(resource));
                      });
}

void MapManager::OnGroundTextureLoaded(const std::string& name, Engine::Object* asset) {
    // If A is requested and then B, a late A finds B pending and is dropped.
    if (name != _pendingGroundTexture) return;  // a later request replaced this one
    auto* texture = dynamic_cast<Engine::Texture*>(asset);
    // A failed load leaves its name pending, so the next change still gives up its user.
    if (!texture) return;
    _pendingGroundTexture.clear();
    _groundTextureName = name;
    _groundTexture = texture;
    ApplyGroundTexture();
}

// Lays out both meshes for a map of the given size. Every icon goes back to the origin with its
// first height and an empty texture rectangle, so positions, turns and pictures have to be set
// again afterwards. Before the template is assembled nothing happens.
void MapManager::UpdateMesh(Vector2 mapSize) {
    Engine::Mesh* icons = iconMesh.Get();
    Engine::Mesh* ground = groundMesh.Get();
    if (!icons || !ground) return;
    // The box starts at the origin: a map of 200 by 100 gets the centre (100, 0, 50) and the size
    // (200, 1, 100).
    const Engine::Bounds bounds(Vector3(mapSize.x / 2, 0, mapSize.y / 2), Vector3(mapSize.x, 1, mapSize.y));
    icons->SetBounds(bounds);
    ground->SetBounds(bounds);

    iconVertices.resize(kIconVertices);
    iconUVs.resize(kIconVertices);
    // Each icon lies kIconLift above the one before it, so overlapping icons do not share a plane.
    for (int i = 0; i < kIconCount; ++i)
        PlaceQuad(&iconVertices[4 * i], &iconUVs[4 * i], Vector2(0, 0), Vector2(kIconSize, kIconSize),
                  static_cast<float>(i) * kIconLift, Engine::Rect(0, 0, 0, 0));
    icons->SetVertexData(iconVertices, iconUVs);

    Vector3 groundVertices[4];
    Vector2 groundUv[4];
    PlaceQuad(groundVertices, groundUv, Vector2(0, 0), mapSize, 0, Engine::Rect(0, 0, 1, 1));
    ground->SetVertexData(groundVertices, groundUv);
    // The arrays have just been uploaded, so an earlier change needs no second upload.
    _isIconDirty = false;
}

// Guards the direct array access in the icon methods: a bad index and a call before the layout
// each throw their own exception.
void MapManager::CheckIcon(int iconIndex) const {
    if (iconIndex < 0 || iconIndex >= kIconCount)
        throw std::out_of_range("MapManager: icon index " + std::to_string(iconIndex) + " is outside 0..999");
    if (iconVertices.empty())
        throw std::logic_error(
            "MapManager: the icon mesh is not laid out yet (UpdateMesh after the template arrived)");
}

void MapManager::CheckIconLink(int index) {
    // Unlike CheckIcon this accepts -1, which MapIconInfo uses for no icon.
    if (index < -1 || index >= kIconCount)
        throw std::out_of_range("MapManager: icon index " + std::to_string(index) + " is outside -1..999");
}

Vector3 MapManager::IconCentre(int iconIndex) const {
    // The mean of the corners stays the centre however the icon is turned. The index is not
    // checked here, so callers run CheckIcon first.
    const Vector3* v = &iconVertices[4 * iconIndex];
    return (v[0] + v[1] + v[2] + v[3]) / 4.0f;
}

void MapManager::UpdateIconTexture(int iconIndex, const std::string& rectName) {
    CheckIcon(iconIndex);
    const TextureAtlas* atlas = iconAtlas.Get();
    const Engine::Rect r = atlas ? atlas->GetRect(rectName) : Engine::Rect();
    Vector2* uv = &iconUVs[4 * iconIndex];
    // A rectangle at (0.25, 0.5) of size 0.125 by 0.125 gives the corners (0.25, 0.5), (0.25,
    // 0.625), (0.375, 0.625) and (0.375, 0.5).
    uv[0] = {r.x, r.y};
    uv[1] = {r.x, r.y + r.height};
    uv[2] = {r.x + r.width, r.y + r.height};
    uv[3] = {r.x + r.width, r.y};
    _isIconDirty = true;
}

void MapManager::UpdateIconPosition(int iconIndex, Vector3 rolePosition) {
    CheckIcon(iconIndex);
    // World x and z are scaled and then shifted: with scale 2 and offset (10, 20), a role at x 5,
    // z 7 lands at x 20, z 34. The offset's y belongs to the map's z.
    const float x = rolePosition.x * static_cast<float>(mapScale) + mapOffset.x;
    const float z = rolePosition.z * static_cast<float>(mapScale) + mapOffset.y;
    const Vector3 centre = IconCentre(iconIndex);
    // Moving all corners by the same difference keeps the icon's size, turn and height.
    const float dx = x - centre.x, dz = z - centre.z;
    for (int k = 0; k < 4; ++k) {
        iconVertices[4 * iconIndex + k].x += dx;
        iconVertices[4 * iconIndex + k].z += dz;
    }
    _isIconDirty = true;
}

void MapManager::UpdateIconHeight(int iconIndex, int newHeight) {
    CheckIcon(iconIndex);
    // The per-icon lift comes from the icon number, so negative heights keep it too.
    const float height = static_cast<float>(newHeight) + static_cast<float>(iconIndex) * kIconLift;
    for (int k = 0; k < 4; ++k) iconVertices[4 * iconIndex + k].y = height;
    _isIconDirty = true;
}

// Turns the corners about the icon's centre, on top of any turn it already has. Callers check the
// index.
void MapManager::TurnIcon(int iconIndex, Engine::Quaternion rotation) {
    // Taken before the loop, since the corners it is computed from change inside it.
    const Vector3 centre = IconCentre(iconIndex);
    for (int k = 0; k < 4; ++k) {
        Vector3& v = iconVertices[4 * iconIndex + k];
        v = centre + rotation * (v - centre);
    }
    _isIconDirty = true;
}

// Relative: two calls with 30 turn the icon by 60. UpdateIconRotation sets an absolute angle
// instead.
void MapManager::UpdateIconRotateAngle(int iconIndex, float rotateAngle) {
    CheckIcon(iconIndex);
    TurnIcon(iconIndex, Engine::Quaternion::AngleAxis(rotateAngle, Vector3::up));
}

void MapManager::UpdateIconRotation(int iconIndex, float angle) {
    CheckIcon(iconIndex);
    const Vector3 centre = IconCentre(iconIndex);
    const Vector3* v = &iconVertices[4 * iconIndex];
    // The present heading is not stored but read from the corners: it points from the centre to
    // the middle of the edge between corners 1 and 2, the far z edge in a fresh layout.
    Vector3 forward = (v[1] + v[2]) / 2.0f - centre;
    forward.y = 0;
    // An icon with no extent has no direction to read, so it counts as unturned.
    const Engine::Quaternion present = forward.sqrMagnitude() > 1e-12f
                                           ? Engine::Quaternion::LookRotation(forward, Vector3::up)
                                           : Engine::Quaternion::identity;
    const Engine::Quaternion target = Engine::Quaternion::AngleAxis(angle, Vector3::up);
    // Undoes the present turn and applies the wanted one: from 30 to 90 the corners turn by 60,
    // and repeating the call changes nothing beyond rounding.
    TurnIcon(iconIndex, target * Engine::Quaternion::Inverse(present));
}

// For callers that follow a character each frame: no map, no layout or an index such as -1 is
// passed over quietly, where UpdateIconPosition would throw.
void MapManager::FollowIconPosition(int iconIndex, Vector3 rolePosition) {
    MapManager* map = Current();
    if (map && map->hasWorkingCopies() && iconIndex >= 0 && iconIndex < kIconCount)
        map->UpdateIconPosition(iconIndex, rolePosition);
}

// The same quiet checks for the turn; the angle is absolute, so it can be sent every frame without
// adding up.
void MapManager::FollowIconRotation(int iconIndex, float angle) {
    MapManager* map = Current();
    if (map && map->hasWorkingCopies() && iconIndex >= 0 && iconIndex < kIconCount)
        map->UpdateIconRotation(iconIndex, angle);
}

void MapManager::UpdateCameraOrthographicSize(float size) {
    if (Engine::Camera* camera = mapCamera.Get()) camera->orthographicSize = size;
}

void MapManager::UpdateCameraPosition(Vector3 position) {
    // The position is local to the camera node's parent, so it moves along with the map root.
    if (Engine::Transform* t = cameraTransform.Get()) t->SetLocalPosition(position);
}

void MapManager::RefreshIconMesh() {
    // Uploads all icons at once, however few changed, and clears the mark even when there is no
    // mesh or layout to upload.
    _isIconDirty = false;
    if (Engine::Mesh* mesh = iconMesh.Get(); mesh && !iconVertices.empty())
        mesh->SetVertexData(iconVertices, iconUVs);
}

void MapManager::AfterFrame() {
    // Many icon changes in one frame cost a single upload here, and a frame without changes costs
    // none.
    if (_isIconDirty) RefreshIconMesh();
}

}  // namespace Kestrune
