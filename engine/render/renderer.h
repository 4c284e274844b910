#pragma once
// Renderer: the base of the components that draw their object (mesh, skinned mesh, particles).
// It carries the per-renderer property block applied over the material's own values. The block
// is copied in; taking it off keeps the storage, so marking and clearing the same renderers
// again allocates nothing once warm.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"

namespace Engine {

class Renderer : public Behaviour {
public:
    // The first material the renderer draws with (none when it has none).
    virtual Material* GetSharedMaterial() const { return nullptr; }

    // Copies `block` in; an empty block takes the renderer's block off, as does the null form.
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        if (block.isEmpty()) {
            hasPropertyBlock_ = false;
            return;
        }
        propertyBlock_ = block;
        hasPropertyBlock_ = true;
    }
    void SetPropertyBlock(std::nullptr_t) { hasPropertyBlock_ = false; }
    // Copies the renderer's block into `dest` (cleared when the renderer has none).
    void GetPropertyBlock(MaterialPropertyBlock& dest) const {
        if (hasPropertyBlock_)
            dest = propertyBlock_;
        else
            dest.Clear();
    }
    bool HasPropertyBlock() const { return hasPropertyBlock_; }
    // The renderer's block; empty when it has none.
    const MaterialPropertyBlock* propertyBlock() const {
        return hasPropertyBlock_ ? &propertyBlock_ : nullptr;
    }

    Matrix4x4 localToWorldMatrix() const { return transform()->localToWorldMatrix(); }
    Matrix4x4 worldToLocalMatrix() const { return transform()->worldToLocalMatrix(); }

private:
    MaterialPropertyBlock propertyBlock_;
    bool hasPropertyBlock_ = false;
};

}  // namespace Engine
