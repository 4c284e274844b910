/*
 * Enters the camera binders and the time gate in the type registry under fixed string names,
 * together with the fields that can be reached by name. One call covers them all, working from
 * base to derived type.
 */
#include "kestrune/rendering/binders/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/rendering/binders/camera_binders.h"
#include "kestrune/rendering/features/register_types.h"
#include "kestrune/rendering/features/screen_textures.h"

namespace Kestrune {

void RegisterRenderBinderTypes(Engine::TypeRegistry& registry) {
    RegisterRenderFeatureTypes(registry);
    // The null factory leaves this entry without a way to create an object. It carries the two
    // camera fields for the two binders below, which name it as their base and so list none.
    registry.Register<LensFollowingBinder, Engine::Behaviour>("Kestrune.LensFollowingBinder")
        .Factory(nullptr)
        .Field("mainCamera", &LensFollowingBinder::mainCamera)
        .Field("currentCamera", &LensFollowingBinder::currentCamera);
    registry.Register<GetBloomRenderFeatureRTToCamera, LensFollowingBinder>(
        "Kestrune.GetBloomRenderFeatureRTToCamera");
    registry.Register<GetDepthTransparentTextureToCamera, LensFollowingBinder>(
        "Kestrune.GetDepthTransparentTextureToCamera");
    registry.Register<GetGlobalFogsPositionFeatureToCamera, Engine::Behaviour>(
        "Kestrune.GetGlobalFogsPositionFeatureToCamera");
    registry.Register<TimeGate, Engine::Behaviour>("Kestrune.TimeGate")
        .Field("blend", &TimeGate::blend)
        .Field("whiteAdd", &TimeGate::whiteAdd)
        .Field("speedAdd", &TimeGate::speedAdd)
        .Field("timeGate", &TimeGate::timeGate);
}

}  // namespace Kestrune
