/*
 * Registers the core types first, then TweenRunner as a Behaviour, with no fields declared for it.
 */
#include "engine/tween/register_types.h"

#include "engine/core/core_types.h"
#include "engine/tween/tween_runner.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterTweenTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    registry.Register<TweenRunner, Behaviour>("Engine.TweenRunner");
}

}  // namespace Engine
