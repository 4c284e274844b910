#pragma once
// Graphic: a visible UI element with a colour; the thing raycasts hit. Needs a RectTransform
// (added at Awake when missing).
//
// Its mesh is a vertex stream (vertex_helper.h): when the mesh is rebuilt the graphic fills it
// (OnPopulateMesh; by default one quad over its rectangle in its colour) and then every enabled
// mesh modifier (mesh_effect.h) on its object changes it, in component order. The mesh is rebuilt
// when it is read (mesh()) after its vertices were marked dirty or the rectangle or colour
// changed, and once per frame, at the render stage, for the active graphics marked dirty.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/ui/vertex_helper.h"

namespace Engine {

class Camera;
class Canvas;
class RectTransform;
class Texture;

class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;
    // The material the graphic draws with, shared by every graphic that names it (none: the
    // toolkit's default look, which nothing writes into).
    Ref<Material> material;

    RectTransform* rectTransform() const;
    // The nearest canvas at or above the graphic's object.
    Canvas* canvas() const;
    // Whether a hit at the point counts: asks the raycast filters (canvas groups included) on
    // the object and above it, up to a canvas that overrides sorting.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

    // The texture the mesh samples (none: plain colour).
    virtual Texture* mainTexture() const { return nullptr; }

    // Marks the vertices for a rebuild (and queues the graphic for the frame's rebuild).
    virtual void SetVerticesDirty();
    // Marks the material for an update; the headless engine only counts these.
    virtual void SetMaterialDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool verticesDirty() const { return verticesDirty_; }
    int materialDirtyCount() const { return materialDirtyCount_; }
    int meshRebuildCount() const { return rebuildCount_; }

    // The current mesh, rebuilt first when it is stale.
    const VertexHelper& mesh();
    // Rebuilds the mesh now.
    void Rebuild();
    // Rebuilds when the vertices are dirty or the rectangle or colour changed since the last build.
    void RebuildIfStale();

    void Awake() override;
    void OnEnable() override;

protected:
    Graphic() = default;

    // Fills the stream (cleared before) for the current rectangle and colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The rectangle's size changed since the last build; marks the vertices dirty.
    virtual void OnRectTransformDimensionsChange();
    // Whether something the mesh depends on changed since the last build (beyond the rectangle
    // and colour, which the graphic checks itself).
    virtual bool MeshInputsChanged() const { return false; }
    // Called after each rebuild so derived graphics can remember what they built from.
    virtual void OnMeshRebuilt() {}

private:
    friend class MeshRebuildQueue;
    Rect BuiltRect() const;

    VertexHelper mesh_;
    Rect builtRect_{};
    Color builtColor_{};
    bool verticesDirty_ = true;
    bool built_ = false;
    bool queued_ = false;
    int materialDirtyCount_ = 0;
    int rebuildCount_ = 0;
};

// Image: a graphic that fills its rectangle with its colour.
class Image : public Graphic {};

}  // namespace Engine
