/*
 * Finds or creates the parent objects for placement markers and caches them in references. A
 * cached root is used while it lives; otherwise a search by name through the active objects comes
 * before creating one, so roots already placed in a scene are adopted.
 */
#include "kestrune/characters/grow_npc/grow_npc_mgr.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace Kestrune::GrowNpc {
namespace {

Engine::GameObject* FindIn(Engine::GameObject* go, std::string_view name) {
    // An inactive or dying object hides its whole subtree from the search.
    if (!go->activeInHierarchy() || go->IsDestroyRequested()) return nullptr;
    if (go->name() == name) return go;
    // Depth first: a match deep under the first child wins over the second child itself.
    for (Engine::Transform* child : go->transform()->children())
        if (Engine::GameObject* found = FindIn(child->gameObject(), name)) return found;
    return nullptr;
}

// The first active object of that name in the loaded scenes, survivors last.
Engine::GameObject* FindActive(std::string_view name) {
    Engine::SceneManager& scenes = Engine::Runtime::Current().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (Engine::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (Engine::GameObject* found = FindIn(root, name)) return found;
    for (Engine::GameObject* root : scenes.survivorScene().GetRootGameObjects())
        if (Engine::GameObject* found = FindIn(root, name)) return found;
    return nullptr;
}

bool Live(const Engine::Ref<Engine::GameObject>& ref) {
    // An object already marked for destruction counts as gone, so no marker is put under it.
    return ref && !ref->IsDestroyRequested();
}

}  // namespace

Engine::GameObject* GrowNpcMgr::GrowNpcRoot() {
    if (Live(_growNpcRoot)) return _growNpcRoot.Get();
    Engine::GameObject* root = FindActive("GrowNpcRoot");
    if (!root) root = Engine::GameObject::Create("GrowNpcRoot");
    _growNpcRoot = root;
    return root;
}

Engine::GameObject* GrowNpcMgr::ChildRoot(Engine::Ref<Engine::GameObject>& slot, std::string_view name) {
    if (Live(slot)) return slot.Get();
    Engine::GameObject* found = FindActive(name);
    if (!found) {
        found = Engine::GameObject::Create(std::string(name));
        // Only a new object is put under GrowNpcRoot; one that was found stays where it is in its
        // scene.
        found->transform()->SetParent(GrowNpcRoot()->transform(), false);
    }
    slot = found;
    return found;
}

Engine::GameObject* GrowNpcMgr::SceneObjectRoot() {
    return ChildRoot(_sceneObjectRoot, "SceneObject");
}

Engine::GameObject* GrowNpcMgr::DecorationRoot() {
    return ChildRoot(_decorationRoot, "Decoration");
}

}  // namespace Kestrune::GrowNpc
