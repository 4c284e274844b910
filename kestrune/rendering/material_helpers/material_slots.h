#pragma once
// The authored value slots of the material property helpers: one shader property name, what it
// holds and the value, applied to a material by type (textures are not written).
#include <stdexcept>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/render/material.h"
#include "engine/render/shader_property.h"

namespace Kestrune {

enum class PropType : int { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4 };

struct ProperiesInfo {
    std::string propertyName;
    PropType _type = PropType::Color;
    Engine::Color colorValue{0, 0, 0, 0};
    float floatValue = 0;
    Engine::Vector4 vectorValue;
};

// Writes `slot` into `material` by its type; a Texture slot writes nothing.
inline void ApplySlot(Engine::Material& material, const ProperiesInfo& slot) {
    switch (slot._type) {
        case PropType::Float:
        case PropType::Range:
            material.SetFloat(slot.propertyName, slot.floatValue);
            break;
        case PropType::Vector:
            material.SetVector(slot.propertyName, slot.vectorValue);
            break;
        case PropType::Color:
            material.SetColor(slot.propertyName, slot.colorValue);
            break;
        case PropType::Texture:
            break;
    }
}

// Slot `number` (1..8) of a helper with fields properiesInfo_1 ... properiesInfo_8; throws
// std::out_of_range otherwise.
template <class Helper>
auto& SlotOf(Helper& h, int number) {
    switch (number) {
        case 1:
            return h.properiesInfo_1;
        case 2:
            return h.properiesInfo_2;
        case 3:
            return h.properiesInfo_3;
        case 4:
            return h.properiesInfo_4;
        case 5:
            return h.properiesInfo_5;
        case 6:
            return h.properiesInfo_6;
        case 7:
            return h.properiesInfo_7;
        case 8:
            return h.properiesInfo_8;
        default:
            throw std::out_of_range("material slot " + std::to_string(number) + " does not exist (1 to 8)");
    }
}

}  // namespace Kestrune
