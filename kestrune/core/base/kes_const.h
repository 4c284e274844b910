#pragma once
// Shader property names of the name-plate material and their property ids.
#include <string_view>

#include "kestrune/core/base/material_property_block.h"

namespace Kestrune {

struct KesConst {
    struct ShaderKeyword {
        static constexpr std::string_view healthBarName = "_HPSlider";
        static constexpr std::string_view titleImageName = "_Title";
        static constexpr std::string_view imageIconName = "_ImageIcon";
        static constexpr std::string_view titleEnableName = "_TitleEnabled";
        static constexpr std::string_view healthBarEnableName = "_HPEnabled";
        static constexpr std::string_view imageIconEnableName = "_ImageIconEnabled";
        static constexpr std::string_view titleSTName = "_Title_ST";
        static constexpr std::string_view leftColorName = "_HPLeftColor";
        static constexpr std::string_view rightColorName = "_HPRightColor";

        static inline const int HealthBarID = MaterialPropertyBlock::PropertyToID(healthBarName);
        static inline const int TitleImageID = MaterialPropertyBlock::PropertyToID(titleImageName);
        static inline const int ImageIconID = MaterialPropertyBlock::PropertyToID(imageIconName);
        static inline const int TitleEnableID = MaterialPropertyBlock::PropertyToID(titleEnableName);
        static inline const int HealthBarEnableID = MaterialPropertyBlock::PropertyToID(healthBarEnableName);
        static inline const int ImageIconEnableID = MaterialPropertyBlock::PropertyToID(imageIconEnableName);
        static inline const int TitleSTNameID = MaterialPropertyBlock::PropertyToID(titleSTName);
        static inline const int LeftColorID = MaterialPropertyBlock::PropertyToID(leftColorName);
        static inline const int RightColorID = MaterialPropertyBlock::PropertyToID(rightColorName);
    };
};

}  // namespace Kestrune
