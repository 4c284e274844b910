/*
 * Apply writes straight from the slot fields, without an intermediate array; the loop bounds keep
 * n within 1 to 8, so slot does not throw there.
 */
#include "kestrune/rendering/material_helpers/shared_material_properties_helper.h"

namespace Kestrune {

ProperiesInfo& SharedMaterialPropertiesHelper::slot(int number) {
    return SlotOf(*this, number);
}

const ProperiesInfo& SharedMaterialPropertiesHelper::slot(int number) const {
    return SlotOf(*this, number);
}

void SharedMaterialPropertiesHelper::Apply() {
    Engine::Material* mat = material.Get();
    if (!mat) return;
    for (int n = 1; n <= kSlotCount && n <= setPropertyCount; ++n) ApplySlot(*mat, slot(n));
}

}  // namespace Kestrune
