/*
 * Walks a scene's object tree and lets the registered drawers add lines to one shared recorder.
 * DrawScene starts at each root, DrawObject handles an object's components before its children,
 * and Find picks the drawer from the table that Register fills. The table is locked only during
 * registration and lookup, so a drawer runs unlocked and may itself call either.
 */
#include "engine/render/gizmos.h"

#include <exception>
#include <map>
#include <mutex>
#include <typeindex>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"

namespace Engine {
namespace {

struct DrawerTable {
    std::mutex mutex;
    std::map<std::type_index, GizmoDrawers::Drawer> byType;  // by the registered type's C++ type
};

DrawerTable& Table() {
    static DrawerTable table;
    return table;
}

void DrawObject(const GameObject& object, GizmoRecorder& gizmos, const TypeRegistry& registry) {
    // Returning here also skips the children, so checking each object's own flag on the way down
    // amounts to being active in the hierarchy.
    if (!object.activeSelf()) return;
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (!component) continue;
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component);
            behaviour && !behaviour->enabled())
            continue;
        // typeid of the dereferenced component gives its most derived type; a type missing from
        // the registry draws nothing, even if a base has a drawer.
        const TypeInfo* type = registry.Find(typeid(*component));
        const GizmoDrawers::Drawer* drawer = type ? GizmoDrawers::Find(*type) : nullptr;
        if (!drawer) continue;
        try {
            (*drawer)(*component, gizmos);
        } catch (const std::exception& e) {
            // Lines recorded before the exception stay in the recorder.
            Debug::LogException(e);
        }
    }
    const auto& children = object.transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
        if (const GameObject* child = children[i]->gameObject()) DrawObject(*child, gizmos, registry);
}

}  // namespace

void GizmoRecorder::Clear() {
    lines_.clear();
    color = Color::white;
}

void GizmoDrawers::Register(const TypeInfo& type, Drawer drawer) {
    DrawerTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.byType[type.type] = std::move(drawer);
}

const GizmoDrawers::Drawer* GizmoDrawers::Find(const TypeInfo& type) {
    DrawerTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Goes from the type itself up through its bases. An empty function counts as none, so the
    // search continues; the returned pointer stays valid when other types are added, as map nodes
    // do not move.
    for (const TypeInfo* t = &type; t; t = t->base)
        if (auto it = table.byType.find(t->type); it != table.byType.end() && it->second) return &it->second;
    return nullptr;
}

void GizmoDrawers::DrawScene(const Scene& scene, GizmoRecorder& gizmos, const TypeRegistry& registry) {
    const auto& roots = scene.GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]) DrawObject(*roots[i], gizmos, registry);
}

}  // namespace Engine
