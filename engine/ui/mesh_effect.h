#pragma once
// Mesh modifiers: components that change a graphic's vertex stream after the graphic filled it
// (see graphic.h). BaseMeshEffect is the usual base: it acts on the graphic of its own object and
// marks that graphic's vertices dirty when it is enabled or disabled.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {

class Graphic;
class VertexHelper;

struct IMeshModifier {
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class BaseMeshEffect : public Behaviour, public IMeshModifier {
public:
    // The graphic of the same object (looked up once, again after it was destroyed).
    Graphic* graphic() const;
    // Enabled and its object active.
    bool IsActive() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    BaseMeshEffect() = default;

private:
    mutable Ref<Graphic> graphic_;
};

}  // namespace Engine
