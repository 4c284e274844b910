#pragma once
// MaterialPropertiesHelper: pushes up to eight authored (animatable) slots every frame into the
// material of the UI graphic on its object (shared by every graphic naming that material).
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "kestrune/rendering/material_helpers/material_slots.h"

namespace Kestrune {

class MaterialPropertiesHelper : public Engine::Behaviour {
public:
    static constexpr int kSlotCount = 8;

    // Slot `number` (1..8); throws std::out_of_range otherwise.
    ProperiesInfo& slot(int number) { return SlotOf(*this, number); }
    const ProperiesInfo& slot(int number) const { return SlotOf(*this, number); }

    void OnEnable() override;
    // Rebuilds properiesInfos and applies slots 1..setPropertyCount to the graphic's material;
    // nothing without a graphic or when it has no material.
    void Update() override;

    Engine::Ref<Engine::Graphic> graphic;
    int setPropertyCount = 4;
    std::array<ProperiesInfo, kSlotCount> properiesInfos;
    ProperiesInfo properiesInfo_1, properiesInfo_2, properiesInfo_3, properiesInfo_4;
    ProperiesInfo properiesInfo_5, properiesInfo_6, properiesInfo_7, properiesInfo_8;
};

}  // namespace Kestrune
