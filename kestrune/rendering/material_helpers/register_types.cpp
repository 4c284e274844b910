/*
 * Gives the type registry a name for the slot enum, the slot struct and the four helper
 * components, and ties each listed field name to a member pointer. Types that others build on come
 * first: the engine's render, animation and UI types, then PropType, then ProperiesInfo, then the
 * components that hold slots. Members left out of a list are not passed to the registry here.
 */
#include "kestrune/rendering/material_helpers/register_types.h"

#include "engine/animation/register_types.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/rendering/material_helpers/material_properties_helper.h"
#include "kestrune/rendering/material_helpers/pause_helpers.h"
#include "kestrune/rendering/material_helpers/shared_material_properties_helper.h"

namespace Kestrune {

void RegisterMaterialHelperTypes(Engine::TypeRegistry& registry) {
    // The component fields below refer to materials, an animator and a graphic, which belong to
    // these three engine areas.
    Engine::RegisterRenderTypes(registry);
    Engine::RegisterAnimationTypes(registry);
    Engine::RegisterUiTypes(registry);
    // The names mirror the enumerators; a new PropType value needs an entry here and a case in
    // ApplySlot.
    registry.RegisterEnum<PropType>("Kestrune.PropType")
        .Value("Color", PropType::Color)
        .Value("Vector", PropType::Vector)
        .Value("Float", PropType::Float)
        .Value("Range", PropType::Range)
        .Value("Texture", PropType::Texture);
    registry.Register<ProperiesInfo>("Kestrune.ProperiesInfo")
        .Field("propertyName", &ProperiesInfo::propertyName)
        .Field("_type", &ProperiesInfo::_type)
        .Field("colorValue", &ProperiesInfo::colorValue)
        .Field("floatValue", &ProperiesInfo::floatValue)
        .Field("vectorValue", &ProperiesInfo::vectorValue);
    using S = SharedMaterialPropertiesHelper;
    // The eight slots are listed as separate fields, the same ones SlotOf switches over, so a
    // ninth would need a line here, a case there and a larger kSlotCount.
    registry.Register<S, Engine::Behaviour>("Kestrune.SharedMaterialPropertiesHelper")
        .Field("setPropertyCount", &S::setPropertyCount)
        .Field("material", &S::material)
        .Field("properiesInfo_1", &S::properiesInfo_1)
        .Field("properiesInfo_2", &S::properiesInfo_2)
        .Field("properiesInfo_3", &S::properiesInfo_3)
        .Field("properiesInfo_4", &S::properiesInfo_4)
        .Field("properiesInfo_5", &S::properiesInfo_5)
        .Field("properiesInfo_6", &S::properiesInfo_6)
        .Field("properiesInfo_7", &S::properiesInfo_7)
        .Field("properiesInfo_8", &S::properiesInfo_8);
    using M = MaterialPropertiesHelper;
    // properiesInfos is not listed: Update rebuilds it from the eight slot fields whenever a
    // graphic is present.
    registry.Register<M, Engine::Behaviour>("Kestrune.MaterialPropertiesHelper")
        .Field("graphic", &M::graphic)
        .Field("setPropertyCount", &M::setPropertyCount)
        .Field("properiesInfo_1", &M::properiesInfo_1)
        .Field("properiesInfo_2", &M::properiesInfo_2)
        .Field("properiesInfo_3", &M::properiesInfo_3)
        .Field("properiesInfo_4", &M::properiesInfo_4)
        .Field("properiesInfo_5", &M::properiesInfo_5)
        .Field("properiesInfo_6", &M::properiesInfo_6)
        .Field("properiesInfo_7", &M::properiesInfo_7)
        .Field("properiesInfo_8", &M::properiesInfo_8);
    registry.Register<UpdateMaterialWhenPause, Engine::Behaviour>("Kestrune.UpdateMaterialWhenPause")
        .Field("isPause", &UpdateMaterialWhenPause::isPause)
        .Field("currentTime", &UpdateMaterialWhenPause::currentTime)
        .Field("currentLoadTime", &UpdateMaterialWhenPause::currentLoadTime)
        .Field("material", &UpdateMaterialWhenPause::material)
        .Field("result", &UpdateMaterialWhenPause::result)
        .Field("fixingTime", &UpdateMaterialWhenPause::fixingTime);
    // stateInfo is not listed; Update fills it from the animator when the pause state changes.
    registry.Register<UpdateAnimationWhenPause, Engine::Behaviour>("Kestrune.UpdateAnimationWhenPause")
        .Field("isPause", &UpdateAnimationWhenPause::isPause)
        .Field("currentTime", &UpdateAnimationWhenPause::currentTime)
        .Field("currentAnimationTime", &UpdateAnimationWhenPause::currentAnimationTime)
        .Field("animator", &UpdateAnimationWhenPause::animator);
}

}  // namespace Kestrune
