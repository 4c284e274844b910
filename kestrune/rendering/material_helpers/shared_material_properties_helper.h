#pragma once
// SharedMaterialPropertiesHelper: pushes up to eight authored (animatable) slots into one shared
// material every frame; slots 1..setPropertyCount are applied in order.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "kestrune/rendering/material_helpers/material_slots.h"

namespace Kestrune {

class SharedMaterialPropertiesHelper : public Engine::Behaviour {
public:
    static constexpr int kSlotCount = 8;

    // Slot `number` (1..8); throws std::out_of_range otherwise.
    ProperiesInfo& slot(int number);
    const ProperiesInfo& slot(int number) const;
    // Applies the slots now (what every frame does); nothing without a material.
    void Apply();
    void Update() override { Apply(); }

    int setPropertyCount = 4;
    Engine::Ref<Engine::Material> material;
    ProperiesInfo properiesInfo_1, properiesInfo_2, properiesInfo_3, properiesInfo_4;
    ProperiesInfo properiesInfo_5, properiesInfo_6, properiesInfo_7, properiesInfo_8;
};

}  // namespace Kestrune
