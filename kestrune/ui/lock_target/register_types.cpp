/*
 * Makes UILockTarget known to the type registry under its full name, together with the settings
 * that LateUpdate and ScaleAt read, each marked hidden.
 */
#include "kestrune/ui/lock_target/register_types.h"

#include "engine/particles/ui_particle.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/lock_target/ui_lock_target.h"

namespace Kestrune::UI {

void RegisterUiLockTargetTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiParticleTypes(r);
    // Values such as the target, the resolution and the last effect scale are left out, so they
    // have to be set through the object's methods.
    r.Register<UILockTarget, Engine::Behaviour>("Kestrune.UI.UILockTarget")
        .Field("_hidePos", &UILockTarget::_hidePos)
        .Hidden()
        .Field("_sizeRatio", &UILockTarget::_sizeRatio)
        .Hidden()
        .Field("_distanceRatio", &UILockTarget::_distanceRatio)
        .Hidden()
        .Field("_baseScale", &UILockTarget::_baseScale)
        .Hidden()
        .Field("_maxScale", &UILockTarget::_maxScale)
        .Hidden()
        .Field("_minScale", &UILockTarget::_minScale)
        .Hidden();
}

}  // namespace Kestrune::UI
