#include "kestrune/characters/authoring/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/characters/authoring/character_maker.h"
#include "kestrune/characters/authoring/wbn_character_maker.h"

namespace Kestrune::Character {

void RegisterAuthoringTypes(Engine::TypeRegistry& registry) {
    if (registry.Of<CharacterMaker>()) return;
    Engine::RegisterUiTypes(registry);
    using M = CharacterMaker;
    registry.Register<M, Engine::Behaviour>("Kestrune.Character.CharacterMaker")
        .Field("Slider_Horizontal", &M::Slider_Horizontal)
        .Field("Slider_Vertical", &M::Slider_Vertical)
        .Field("Slider_Scale", &M::Slider_Scale)
        .Field("BodyLayout", &M::BodyLayout)
        .Field("AccessoryLayout", &M::AccessoryLayout)
        .Field("ColorLayout", &M::ColorLayout)
        .Field("BasePart", &M::BasePart)
        .Field("BaseAccessory", &M::BaseAccessory)
        .Field("BaseColor", &M::BaseColor)
        .Field("Dropdown_Avatar", &M::Dropdown_Avatar)
        .Field("Dropdown_Animator", &M::Dropdown_Animator)
        .Field("Dropdown_Expression", &M::Dropdown_Expression)
        .Field("Dropdown_Body", &M::Dropdown_Body)
        .Field("Dropdown_CombineFbx", &M::Dropdown_CombineFbx)
        .Field("Dropdown_CombineMaterial", &M::Dropdown_CombineMaterial)
        .Field("InputField_Output", &M::InputField_Output)
        .Field("Button_Output", &M::Button_Output)
        .Field("Button_UpdateResources", &M::Button_UpdateResources)
        .Field("CharacterRoot", &M::CharacterRoot)
        .Field("LookAt", &M::LookAt);
    registry.Register<WbnCharacterMaker, M>("Kestrune.Character.WbnCharacterMaker")
        .Field("currentAvatarValue", &WbnCharacterMaker::currentAvatarValue);
}

}  // namespace Kestrune::Character
