/*
 * Decides whether a hit on a graphic counts and keeps its vertex stream current. SetVerticesDirty
 * flags and queues the graphic, and mesh() goes through RebuildIfStale, which compares the present
 * rectangle and colour with those of the last build. Rebuild then fills the stream, runs the mesh
 * modifiers over it and lets derived classes record their inputs.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/mesh_rebuild_queue.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void Graphic::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
    SetAllDirty();
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    // Once a group with ignoreParentGroups is met, it is still asked itself, but groups after it
    // are skipped; other kinds of filter are still asked. A blocking group above such a group
    // therefore has no effect.
    bool ignoreParentGroups = false;
    for (Transform* t = transform(); t;) {
        bool continueUp = true;
        for (const auto& c : t->gameObject()->components()) {
            // Stops the climb only after the rest of this object's components have been asked.
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->overrideSorting) continueUp = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            if (!filter) continue;
            if (c->IsDestroyRequested()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
                if (!ignoreParentGroups && group->ignoreParentGroups) {
                    ignoreParentGroups = true;
                    valid = group->IsRaycastLocationValid(screenPoint, eventCamera);
                } else if (!ignoreParentGroups) {
                    valid = group->IsRaycastLocationValid(screenPoint, eventCamera);
                }
            } else {
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
        t = continueUp ? t->parent() : nullptr;
    }
    return true;
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    MeshRebuildQueue::Enqueue(*this);
}

void Graphic::SetMaterialDirty() {
    ++materialDirtyCount_;
}

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
}

Rect Graphic::BuiltRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = BuiltRect();
    const Color32 c(color);
    // Corners run from (xMin, yMin) by way of (xMin, yMax), with texture coordinates from 0 to 1.
    // The triangles share the diagonal 0-2; their fixed indices rely on the stream being empty at
    // the start.
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector4(0, 0, 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector4(0, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector4(1, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector4(1, 0, 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
    const Rect r = BuiltRect();
    builtRect_ = r;
    builtColor_ = color;
    // Cleared before the mesh is filled, so a SetVerticesDirty call made by OnPopulateMesh or a
    // modifier survives and causes another rebuild.
    verticesDirty_ = false;
    built_ = true;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    if (GameObject* go = gameObject()) {
        for (const auto& c : go->components()) {
            auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
            if (!modifier || c->IsDestroyRequested()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            // Each modifier works on the output of the one before it.
            modifier->ModifyMesh(mesh_);
        }
    }
    ++rebuildCount_;
    OnMeshRebuilt();
}

void Graphic::RebuildIfStale() {
    const Rect r = BuiltRect();
    // The hook answers size changes only. A rectangle that moves from x = 0 to 10 at the same size
    // skips it but is still rebuilt by the comparison below.
    if (built_ && r.size() != builtRect_.size()) OnRectTransformDimensionsChange();
    if (!built_ || verticesDirty_ || r != builtRect_ || !(color == builtColor_) || MeshInputsChanged())
        Rebuild();
}

const VertexHelper& Graphic::mesh() {
    RebuildIfStale();
    return mesh_;
}

}  // namespace Engine
