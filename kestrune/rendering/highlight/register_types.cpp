/*
 * Describes the highlight component to the type registry: its base class, the name it is
 * registered under, and its fields by name and member pointer.
 */
#include "kestrune/rendering/highlight/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/rendering/features/register_types.h"
#include "kestrune/rendering/highlight/insight_system.h"
#include "kestrune/rendering/material_helpers/register_types.h"

namespace Kestrune {

void RegisterHighlightTypes(Engine::TypeRegistry& registry) {
    // The types that the component's fields refer to, such as the helper's, are registered before
    // the component itself.
    RegisterRenderFeatureTypes(registry);
    RegisterMaterialHelperTypes(registry);
    // Hidden() belongs to the field named just before it, so a new field must not come between the
    // two.
    registry.Register<InsightSystem, Engine::Behaviour>("Kestrune.InsightSystem")
        .Field("color", &InsightSystem::color)
        .Field("outlineColor", &InsightSystem::outlineColor)
        .Field("outlineElseColor", &InsightSystem::outlineElseColor)
        .Field("selectColor", &InsightSystem::selectColor)
        .Field("self", &InsightSystem::self)
        .Hidden()
        .Field("worldPivot", &InsightSystem::worldPivot)
        .Hidden()
        .Field("flashLoop", &InsightSystem::flashLoop)
        .Hidden()
        .Field("helper", &InsightSystem::helper)
        .Hidden()
        .Field("insightDecal", &InsightSystem::insightDecal)
        .Field("animator", &InsightSystem::animator);
}

}  // namespace Kestrune
