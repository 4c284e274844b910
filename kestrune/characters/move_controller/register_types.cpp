/*
 * Fills the type registry with four scene component types, each based on Engine::Behaviour, and
 * ties text names to their member pointers. The engine's core, animation and render types go in
 * first, ahead of the components that build on the engine.
 */
#include "kestrune/characters/move_controller/register_types.h"

#include "engine/animation/register_types.h"
#include "engine/core/core_types.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/move_controller/move_controller.h"

namespace Kestrune {

void RegisterMoveControllerTypes(Engine::TypeRegistry& r) {
    Engine::RegisterCoreTypes(r);
    Engine::RegisterAnimationTypes(r);
    Engine::RegisterRenderTypes(r);
    // The quoted names are separate from the C++ identifiers, so renaming the class or the member
    // here leaves the registered name as it was, and whatever looks it up by text goes on using
    // the old one.
    r.Register<Navigation::NavMeshAgent, Engine::Behaviour>("Kestrune.Navigation.NavMeshAgent")
        .Field("speed", &Navigation::NavMeshAgent::speed);
    r.Register<FreeLookCameraRig, Engine::Behaviour>("Kestrune.Character.FreeLookCameraRig")
        .Field("follow", &FreeLookCameraRig::follow)
        .Field("radius", &FreeLookCameraRig::radius)
        .Field("height", &FreeLookCameraRig::height)
        .Field("horizontalAxisValue", &FreeLookCameraRig::horizontalAxisValue)
        .Field("verticalAxisValue", &FreeLookCameraRig::verticalAxisValue);
    r.Register<MoveController, Engine::Behaviour>("Kestrune.Character.MoveController")
        .Field("maxForwardSpeed", &MoveController::maxForwardSpeed)
        .Field("idleTimeout", &MoveController::idleTimeout)
        .Field("offsetCamera", &MoveController::offsetCamera)
        .Field("renderer", &MoveController::renderer)
        .Field("flashTime", &MoveController::flashTime);
    // Has no fields bound, so only its name and base type are registered.
    r.Register<MoveListener, Engine::Behaviour>("Kestrune.Character.MoveListener");
}

}  // namespace Kestrune
