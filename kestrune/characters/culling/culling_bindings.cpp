/*
 * Makes the culling service callable from scripts. CulledObject turns the component a script
 * passes into the interface the service works with, and a failure there becomes a script argument
 * error. The small lambdas convert arguments or fix one argument list, while the remaining
 * functions are bound directly.
 */
#include "kestrune/characters/culling/culling_bindings.h"

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/culling/kes_culling.h"
#include "kestrune/core/bindings/binding_support.h"

namespace Kestrune::Culling {
namespace {

using Engine::Vector3;
using Engine::Script::ArgError;

// A script passes the culled object as the component that implements ICullingObject.
ICullingObject* CulledObject(Engine::Component* component) {
    // The cast gives null both for a null component and for one without the interface, so one test
    // catches both and the message tells them apart.
    auto* object = dynamic_cast<ICullingObject*>(component);
    if (!object)
        throw ArgError(component
                           ? "bad argument #1 (ICullingObject expected, got a component that is not culled)"
                           : "bad argument #1 (ICullingObject expected, got nil)");
    return object;
}

}  // namespace

void RegisterCullingScriptBindings(Engine::TypeRegistry& registry) {
    // Leaving on false keeps a repeated call from binding the functions twice.
    if (!Bindings::BeginBinding<KesCulling, Engine::Behaviour>(registry, "Kestrune.Culling.KesCulling"))
        return;
    Engine::Script::Bind<KesCulling>(registry)
        .Static("Initialization", [](Engine::Camera* camera) { KesCulling::Initialization(camera); })
        .Method("SetCullingCamera", &KesCulling::SetCullingCamera)
        .Method("SetDistanceReference", &KesCulling::SetDistanceReference)
        .Method("RegisterCulling",
                [](KesCulling& self, Engine::Component* cullObj, Vector3 position, float radius) {
                    // The conversion throws before RegisterCulling is entered, so a wrong argument
                    // registers nothing.
                    self.RegisterCulling(CulledObject(cullObj), position, radius);
                })
        .Method("UnregisterCulling", &KesCulling::UnregisterCulling)
        .Method("UpdateBoundingSphere",
                [](KesCulling& self, int index, Vector3 position, float radius) {
                    // The name is bound twice, here with a radius and next without one, so a
                    // script can call it with either argument list.
                    self.UpdateBoundingSphere(index, position, radius);
                })
        .Method("UpdateBoundingSphere", [](KesCulling& self, int index,
                                           Vector3 position) { self.UpdateBoundingSphere(index, position); })
        .Method("ResetCullingGroup", &KesCulling::ResetCullingGroup);
    Bindings::BindInstance<KesCulling>(registry);
}

}  // namespace Kestrune::Culling
