/*
 * Exposes navigation queries and the scene object control system to scripts.
 * RegisterCharactersScriptBindings makes sure the math types exist, leaves if the bindings are
 * already in place, then binds navigation and scene objects in turn. The navigation lambdas
 * forward to static functions, so scripts need no navigation object, while the control system is
 * bound with methods and an instance.
 */
#include "kestrune/characters/bindings/characters_bindings.h"

#include <functional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script/out.h"
#include "engine/script/script_math.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/characters/navigation/navigation_helper.h"
#include "kestrune/characters/scene_objects/register_types.h"
#include "kestrune/characters/scene_objects/scene_object_control_system.h"
#include "kestrune/core/bindings/binding_support.h"

namespace Kestrune {
namespace {

using Engine::Vector3;
using Engine::Script::Bind;
using Engine::Script::Out;
using Navigation::KesNavigation;
using Navigation::NavigationHelper;
using PathHandler = std::function<void(const std::vector<Vector3>&)>;

void BindNavigation(Engine::TypeRegistry& r) {
    r.Register<KesNavigation>("Kestrune.Navigation.KesNavigation");
    Bind<KesNavigation>(r, Engine::ScriptHolding::StaticOnly)
        .StaticProperty("IsLoadNavMeshData", [] { return KesNavigation::IsLoadNavMeshData(); })
        .Static("Initialize", [](const std::string& path) { KesNavigation::Initialize(path); })
        .Static("Update", [] { KesNavigation::Update(); })
        .Static("GetPath",
                [](Vector3 start, Vector3 target, PathHandler handler) {
                    // The handler runs before GetPath returns to the script, and receives the path
                    // by reference. A missing handler is accepted: the path is still computed,
                    // then dropped.
                    const std::vector<Vector3>& path = KesNavigation::GetPath(start, target);
                    if (handler) handler(path);
                })
        .Static("GetHeight",
                [](Vector3 position, Out<Vector3>& closest) {
                    // The point is written into the Out argument while the function's own result
                    // is returned, so the script call yields both. IsStraightThrough does the same
                    // with its hit point.
                    return KesNavigation::GetHeight(position, closest.value);
                })
        .Static("IsStraightThrough",
                [](Vector3 start, Vector3 target, Out<Vector3>& hit) {
                    return KesNavigation::IsStraightThrough(start, target, hit.value);
                })
        .Static("AddObstacle",
                [](Vector3 position, Vector3 scale, float yRotation) {
                    return KesNavigation::AddObstacle(position, scale, yRotation);
                })
        .Static("RemoveObstacle", [](int key) { KesNavigation::RemoveObstacle(key); });

    r.Register<NavigationHelper>("NavigationHelper");
    Bind<NavigationHelper>(r, Engine::ScriptHolding::StaticOnly)
        .Table("")
        .Static("GetPathLength",
                [](Vector3 start, Vector3 target) { return NavigationHelper::GetPathLength(start, target); })
        .Static("GetPathPoints",
                [](Vector3 start, Vector3 target) { return NavigationHelper::GetPathPoints(start, target); });
}

void BindSceneObjects(Engine::TypeRegistry& r) {
    // The scene object types have to be in the registry before they are bound below.
    RegisterSceneObjectTypes(r);
    // The braces matter: with parentheses this statement would be parsed as the declaration of a
    // variable named r, not as a binding built from the registry.
    Bind<SceneObjectControl>{r};
    Bind<SceneObjectControlSystem>(r)
        .Method("AddSceneObjectControl", &SceneObjectControlSystem::AddSceneObjectControl)
        .Method("OnSceneChange", &SceneObjectControlSystem::OnSceneChange)
        .Method("SetTreeShadowEnable", &SceneObjectControlSystem::SetTreeShadowEnable);
    Bindings::BindInstance<SceneObjectControlSystem>(r);
}

}  // namespace

void RegisterCharactersScriptBindings(Engine::TypeRegistry& registry) {
    // Comes before the early return and has its own test, as the navigation signatures below pass
    // Vector3 values.
    if (registry.Of<Vector3>() == nullptr) Engine::Script::RegisterScriptMathTypes(registry);
    // Being registered is not enough to count as done: the type may be known without being bound.
    // A holding other than None shows that it was bound, and BindNavigation asks for StaticOnly.
    if (const Engine::TypeInfo* done = registry.Of<KesNavigation>();
        done && done->script.holding != Engine::ScriptHolding::None)
        return;
    BindNavigation(registry);
    BindSceneObjects(registry);
}

}  // namespace Kestrune
