/*
 * Pairs each property name with the integer id that the engine gives for it. The names are
 * compile-time constants, while the ids come from calls to Engine::ShaderProperty::PropertyToID
 * made once during static initialisation. Code that uses the ids thus avoids a lookup by text at
 * each use.
 */
#pragma once
// Shader property names of the name-plate material and their property ids.
#include <string_view>

#include "engine/render/shader_property.h"

namespace Kestrune {

struct KesConst {
    struct ShaderKeyword {
        // The text must match the property name in the shader exactly, including the leading
        // underscore and the case.
        static constexpr std::string_view healthBarName = "_HPSlider";
        static constexpr std::string_view titleImageName = "_Title";
        static constexpr std::string_view imageIconName = "_ImageIcon";
        // The three enable properties are separate from the values they accompany: "_TitleEnabled"
        // has its own id beside that of "_Title".
        static constexpr std::string_view titleEnableName = "_TitleEnabled";
        static constexpr std::string_view healthBarEnableName = "_HPEnabled";
        static constexpr std::string_view imageIconEnableName = "_ImageIconEnabled";
        static constexpr std::string_view titleSTName = "_Title_ST";
        static constexpr std::string_view leftColorName = "_HPLeftColor";
        static constexpr std::string_view rightColorName = "_HPRightColor";

        // The ids cannot be constexpr because they come from a run-time call. Being inline, each
        // has a single copy in the program, however many files include this header.
        static inline const int HealthBarID = Engine::ShaderProperty::PropertyToID(healthBarName);
        static inline const int TitleImageID = Engine::ShaderProperty::PropertyToID(titleImageName);
        static inline const int ImageIconID = Engine::ShaderProperty::PropertyToID(imageIconName);
        static inline const int TitleEnableID = Engine::ShaderProperty::PropertyToID(titleEnableName);
        static inline const int HealthBarEnableID = Engine::ShaderProperty::PropertyToID(healthBarEnableName);
        static inline const int ImageIconEnableID = Engine::ShaderProperty::PropertyToID(imageIconEnableName);
        // Despite its name, this is an id like the others, that of "_Title_ST".
        static inline const int TitleSTNameID = Engine::ShaderProperty::PropertyToID(titleSTName);
        static inline const int LeftColorID = Engine::ShaderProperty::PropertyToID(leftColorName);
        static inline const int RightColorID = Engine::ShaderProperty::PropertyToID(rightColorName);
    };
};

}  // namespace Kestrune
