/*
 * Makes MapManager known to the type registry and opens its operations to scripts. Script binding
 * runs the type step first, because it then reads MapManager's registry entry to see whether the
 * class is bound already. Most members are bound straight to the C++ methods, so the checks inside
 * those methods also cover calls from scripts.
 */
#include "kestrune/characters/minimap/map_manager_types.h"

#include <string>

#include "engine/render/register_types.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/minimap/map_manager.h"
#include "kestrune/characters/texture_atlas/texture_atlas_types.h"
#include "kestrune/core/bindings/binding_support.h"

namespace Kestrune {

using Engine::Vector2;
using Engine::Vector3;

void RegisterMapManagerTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    RegisterTextureAtlasTypes(registry);
    // The mesh filter type is shared with other code, so its entry and its sharedMesh field are
    // added only when the registry has none yet.
    if (registry.Of<Engine::MeshFilter>() == nullptr)
        registry.Register<Engine::MeshFilter, Engine::Component>("Engine.MeshFilter")
            .Field("sharedMesh", &Engine::MeshFilter::sharedMesh);
    registry.Register<MapManager, Engine::Behaviour>("MapManager");
}

void RegisterMapManagerScriptBindings(Engine::TypeRegistry& registry) {
    RegisterMapManagerTypes(registry);
    RegisterTextureAtlasScriptBindings(registry);
    // A holding other than None shows that an earlier call has bound the class, so a repeated call
    // leaves here and does not declare the members twice.
    if (registry.Get<MapManager>().script.holding != Engine::ScriptHolding::None) return;
    // rootObject and mapCamera get a getter and no setter: scripts can read the two objects but
    // not replace them.
    Engine::Script::Bind<MapManager>(registry)
        .Table("")
        .Static("Initialization", [](Engine::RenderTexture* texture, int scale,
                                     Vector2 offset) { MapManager::Initialization(texture, scale, offset); })
        .Property("rootObject", [](const MapManager& m) { return m.rootObject.Get(); })
        .Property("mapCamera", [](const MapManager& m) { return m.mapCamera.Get(); })
        .Method("UpdateMesh", &MapManager::UpdateMesh)
        .Method("ChangeGroundTexture", &MapManager::ChangeGroundTexture)
        .Method("UpdateIconTexture", &MapManager::UpdateIconTexture)
        .Method("UpdateIconPosition", &MapManager::UpdateIconPosition)
        .Method("UpdateIconHeight", &MapManager::UpdateIconHeight)
        .Method("UpdateIconRotateAngle", &MapManager::UpdateIconRotateAngle)
        .Method("UpdateIconRotation", &MapManager::UpdateIconRotation)
        .Method("UpdateCameraOrthographicSize", &MapManager::UpdateCameraOrthographicSize)
        .Method("UpdateCameraPosition", &MapManager::UpdateCameraPosition)
        .Method("RefreshIconMesh", &MapManager::RefreshIconMesh);
    Bindings::BindInstance<MapManager>(registry);
}

}  // namespace Kestrune
