/*
 * Update copies the eight slot fields into properiesInfos first, even when the graphic has no
 * material, then writes to the material from that array.
 */
#include "kestrune/rendering/material_helpers/material_properties_helper.h"

#include "engine/core/game_object.h"

namespace Kestrune {

void MaterialPropertiesHelper::OnEnable() {
    graphic = gameObject()->GetComponent<Engine::Graphic>();
}

void MaterialPropertiesHelper::Update() {
    Engine::Graphic* g = graphic.Get();
    if (!g) return;
    for (int n = 1; n <= kSlotCount; ++n) properiesInfos[n - 1] = slot(n);  // copies reuse their strings
    Engine::Material* mat = g->material.Get();
    if (!mat) return;
    // A setPropertyCount of 12 stops at slot 8; zero or less applies none.
    for (int n = 1; n <= kSlotCount && n <= setPropertyCount; ++n) ApplySlot(*mat, properiesInfos[n - 1]);
}

}  // namespace Kestrune
