#include "kestrune/characters/move_controller/register_types.h"

#include "engine/animation/register_types.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/move_controller/move_controller.h"

namespace Kestrune {

void RegisterMoveControllerTypes(Engine::TypeRegistry& r) {
    Engine::RegisterCoreTypes(r);
    Engine::RegisterAnimationTypes(r);
    r.Register<Navigation::NavMeshAgent, Engine::Behaviour>("Kestrune.Navigation.NavMeshAgent")
        .Field("speed", &Navigation::NavMeshAgent::speed);
    r.Register<MoveController, Engine::Behaviour>("Kestrune.Character.MoveController")
        .Field("maxForwardSpeed", &MoveController::maxForwardSpeed)
        .Field("idleTimeout", &MoveController::idleTimeout)
        .Field("offsetCamera", &MoveController::offsetCamera);
    r.Register<MoveListener, Engine::Behaviour>("Kestrune.Character.MoveListener");
}

}  // namespace Kestrune
