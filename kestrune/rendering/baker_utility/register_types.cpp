/*
 * Describes the baker components and their state enum to the type registry, bases ahead of the
 * classes derived from them.
 */
#include "kestrune/rendering/baker_utility/register_types.h"

#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/baker_utility/behaviors.h"

namespace mbk::util {

void RegisterBakerUtilityTypes(Engine::TypeRegistry& registry) {
    // AutoRotation is registered last, so finding it means an earlier call got through the whole
    // list.
    if (registry.Of<AutoRotation>()) return;
    Engine::RegisterCoreTypes(registry);
    registry.RegisterEnum<InitState>("mbk.util.InitState")
        .Value("NothingInited", InitState::NothingInited)
        .Value("FirstInited", InitState::FirstInited)
        .Value("SecondInited", InitState::SecondInited);
    // The two bases get a null factory; BaseBehavior has pure virtual hooks and cannot be
    // instantiated. AutoRotation is the concrete type here.
    registry.Register<AbstractBehavior, Engine::Behaviour>("mbk.util.AbstractBehavior").Factory(nullptr);
    registry.Register<BaseBehavior, AbstractBehavior>("mbk.util.BaseBehavior").Factory(nullptr);
    registry.Register<AutoRotation, BaseBehavior>("mbk.util.AutoRotation")
        .Field("m_angleVelocity", &AutoRotation::m_angleVelocity)
        .Field("m_axis", &AutoRotation::m_axis)
        .Field("m_auto", &AutoRotation::m_auto);
}

}  // namespace mbk::util
