#pragma once
// Development overlays (gizmos): lines a development view draws over a scene. A GizmoRecorder
// holds the drawing colour and records the lines drawn with it, so a headless run shows what was
// drawn. A component type registers its overlay drawer by type (GizmoDrawers::Register); the
// drawer of the nearest registered base serves a derived type that has none of its own.
// GizmoDrawers::DrawScene runs the drawers of a scene's components. Main thread only.
#include <functional>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/types/type_registry.h"

namespace Engine {

class Object;
class Scene;

struct GizmoLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

class GizmoRecorder {
public:
    // The colour of the lines drawn next.
    Color color = Color::white;

    void DrawLine(const Vector3& from, const Vector3& to) { lines_.push_back({from, to, color}); }
    // The lines drawn since the last Clear, in order.
    std::span<const GizmoLine> Lines() const { return lines_; }
    // Forgets the lines (their storage is kept) and sets the colour back to white.
    void Clear();

private:
    std::vector<GizmoLine> lines_;
};

class GizmoDrawers {
public:
    using Drawer = std::function<void(Object& component, GizmoRecorder& gizmos)>;

    // Sets the overlay drawer of a registered component type, replacing an earlier one.
    static void Register(const TypeInfo& type, Drawer drawer);
    // The same for the registered type T; throws std::logic_error when T is not registered.
    template <class T>
    static void Register(TypeRegistry& registry, std::function<void(T&, GizmoRecorder&)> drawer) {
        Register(registry.Get<T>(), [drawer = std::move(drawer)](Object& component, GizmoRecorder& gizmos) {
            if (T* typed = dynamic_cast<T*>(&component)) drawer(*typed, gizmos);
        });
    }
    // The drawer of the type or of its nearest base that has one; nullptr when none has.
    static const Drawer* Find(const TypeInfo& type);

    // Runs the drawer of every component of the scene's objects that are active in the hierarchy,
    // depth first in hierarchy order; disabled behaviours are skipped. Lines are appended to
    // `gizmos`. A drawer that throws is logged and the others still draw.
    static void DrawScene(const Scene& scene, GizmoRecorder& gizmos,
                          const TypeRegistry& registry = TypeRegistry::Instance());
};

}  // namespace Engine
