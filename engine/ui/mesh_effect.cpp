/*
 * Looks up the graphic on the effect's own object and marks its vertices dirty on enabling and
 * disabling; without a graphic both do nothing.
 */
#include "engine/ui/mesh_effect.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace Engine {

Graphic* BaseMeshEffect::graphic() const {
    if (!graphic_ && gameObject()) graphic_ = gameObject()->GetComponent<Graphic>();
    return graphic_.Get();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace Engine
