/*
 * Describes a set of rendering behaviours and their enums to a type registry, under text names. A
 * behaviour is entered with its C++ type, its base class, a dotted name and, where it has any,
 * fields given as a text name plus a member pointer; an enum is entered as a list of named values.
 * Control runs straight down one function, engine groups first, then this module's own types. The
 * text names are separate from the C++ identifiers, so renaming a member leaves its registered
 * name as it was.
 */
#include "kestrune/rendering/components/register_types.h"

#include "engine/particles/register_types.h"
#include "engine/physics/collision/register_types.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/rendering/components/lurin_runtime.h"
#include "kestrune/rendering/components/render_components.h"
#include "kestrune/rendering/components/scene_camera_components.h"

namespace Kestrune {

// Everything goes into the one registry passed in, and nothing is kept here between calls. The
// four engine groups run first, so whatever they add is already in `r` when the behaviours that
// derive from and refer to engine classes follow.
void RegisterRenderComponentTypes(Engine::TypeRegistry& r) {
    Engine::RegisterRenderTypes(r);
    Engine::RegisterParticleTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterUiTypes(r);
    r.Register<FollowMainCamera, Engine::Behaviour>("Kestrune.FollowMainCamera")
        .Field("cam", &FollowMainCamera::cam);
    r.Register<RenderQueueSetting, Engine::Behaviour>("Kestrune.RenderQueueSetting")
        .Field("ren", &RenderQueueSetting::ren)
        .Field("srcBlend", &RenderQueueSetting::srcBlend)
        .Field("dstBlend", &RenderQueueSetting::dstBlend)
        .Field("queue", &RenderQueueSetting::queue);
    // Only the factor is a field. The recorded screen size is a static shared by all instances, so
    // it is not part of an object's registered state.
    r.Register<ScreenRenderScale, Engine::Behaviour>("Kestrune.ScreenRenderScale")
        .Field("renderScale", &ScreenRenderScale::renderScale);
    // Writing this field directly changes the flag alone; the quality level moves only through
    // SetSrpBatcherEnabled.
    r.Register<SRPRuntimeController, Engine::Behaviour>("Kestrune.SRPRuntimeController")
        .Field("srbBatcher", &SRPRuntimeController::srbBatcher);
    // Start overwrites `a` when the object has a MeshRenderer, so a value given through this field
    // lasts only on objects without one. `b` is never assigned by the component and has to come
    // from outside.
    r.Register<SyncMaterialProperty, Engine::Behaviour>("Kestrune.SyncMaterialProperty")
        .Field("a", &SyncMaterialProperty::a)
        .Field("b", &SyncMaterialProperty::b);
    // `mesh` is owned by the component once it is enabled: OnEnable destroys what the field held
    // when a new bake replaces it, so it should not point at a mesh that others use.
    r.Register<UpdateMeshToParticle, Engine::Behaviour>("Kestrune.UpdateMeshToParticle")
        .Field("ps", &UpdateMeshToParticle::ps)
        .Field("mesh", &UpdateMeshToParticle::mesh);
    // `ren` is looked up again in OnEnable. The property block is not registered because OnEnable
    // rebuilds it as well.
    r.Register<PS_ApplyTransformMatrix, Engine::Behaviour>("Kestrune.PS_ApplyTransformMatrix")
        .Field("ren", &PS_ApplyTransformMatrix::ren);
    // Hidden() marks the field named just before it, so its place in the chain matters: here it
    // covers currentCamera and origCamera, which the component fills in itself, while depthCamera
    // stays visible as the template to assign.
    r.Register<TransparentDepthTexture, Engine::Behaviour>("Kestrune.TransparentDepthTexture")
        .Field("depthCamera", &TransparentDepthTexture::depthCamera)
        .Field("currentCamera", &TransparentDepthTexture::currentCamera)
        .Hidden()
        .Field("origCamera", &TransparentDepthTexture::origCamera)
        .Hidden();
    using Custom::Rendering::PlanarReflection;
    // The three hidden fields are results of Validate, which derives them from the two cameras.
    r.Register<PlanarReflection, Engine::Behaviour>("Custom.Rendering.PlanarReflection")
        .Field("mainCamera", &PlanarReflection::mainCamera)
        .Field("reflectionCamera", &PlanarReflection::reflectionCamera)
        .Field("reflectionPlane", &PlanarReflection::reflectionPlane)
        .Field("outputTexture", &PlanarReflection::outputTexture)
        .Field("copyCameraParamerers", &PlanarReflection::copyCameraParamerers)
        .Field("verticalOffset", &PlanarReflection::verticalOffset)
        .Field("isReady", &PlanarReflection::isReady)
        .Hidden()
        .Field("mainCamTransform", &PlanarReflection::mainCamTransform)
        .Hidden()
        .Field("reflectionCamTransform", &PlanarReflection::reflectionCamTransform)
        .Hidden();
    // Entered ahead of VertexRectToShader, whose positionMoode field has this type.
    r.RegisterEnum<PositionMoode>("Kestrune.PositionMoode")
        .Value("World", PositionMoode::World)
        .Value("Local", PositionMoode::Local);
    // The hidden tmp fields remember the last values sent to the mesh. currentPosition is left
    // out, since Update works it out again.
    r.Register<VertexRectToShader, Engine::Behaviour>("Kestrune.VertexRectToShader")
        .Field("targetGraphic", &VertexRectToShader::targetGraphic)
        .Field("refBlur", &VertexRectToShader::refBlur)
        .Field("uicamera", &VertexRectToShader::uicamera)
        .Field("rootCanvas", &VertexRectToShader::rootCanvas)
        .Field("positionMoode", &VertexRectToShader::positionMoode)
        .Field("group", &VertexRectToShader::group)
        .Field("tmp1", &VertexRectToShader::tmp1)
        .Hidden()
        .Field("tmp2", &VertexRectToShader::tmp2)
        .Hidden()
        .Field("tmp3", &VertexRectToShader::tmp3)
        .Hidden();
    // Members with this group assigned add themselves to vertexRectToShaders when enabled and
    // leave it when disabled, so the list changes at run time.
    r.Register<VertexRectToShaderGroup, Engine::Behaviour>("Kestrune.VertexRectToShaderGroup")
        .Field("refBlur", &VertexRectToShaderGroup::refBlur)
        .Field("vertexRectToShaders", &VertexRectToShaderGroup::vertexRectToShaders);

    using namespace Lurin::Runtime;
    r.Register<TransformAnimation, Engine::Behaviour>("Lurin.Runtime.TransformAnimation")
        .Field("offset", &TransformAnimation::offset)
        .Field("animationIntensity", &TransformAnimation::animationIntensity);
    r.RegisterEnum<RotateAxis>("Lurin.Runtime.RotateAxis")
        .Value("X", RotateAxis::X)
        .Value("Y", RotateAxis::Y)
        .Value("Z", RotateAxis::Z);
    // Both enums come before Rotator, which has a field for each of them.
    r.RegisterEnum<RotationSpace>("Lurin.Runtime.RotationSpace")
        .Value("World", RotationSpace::World)
        .Value("Self", RotationSpace::Self);
    r.Register<Rotator, Engine::Behaviour>("Lurin.Runtime.Rotator")
        .Field("rotateAxis", &Rotator::rotateAxis)
        .Field("rotationSpace", &Rotator::rotationSpace)
        .Field("angularVelocity", &Rotator::angularVelocity)
        .Field("origMatrix", &Rotator::origMatrix)
        .Hidden()
        .Field("origPos", &Rotator::origPos)
        .Hidden();
    r.Register<Projector, Engine::Behaviour>("Lurin.Runtime.Projector")
        .Field("radius", &Projector::radius)
        .Field("inRangeColliders", &Projector::inRangeColliders);
    r.Register<ShakeingCameraObject, Engine::Behaviour>("Lurin.Runtime.ShakeingCameraObject")
        .Field("intansity", &ShakeingCameraObject::intansity)
        .Field("intensityXYZ", &ShakeingCameraObject::intensityXYZ)
        .Field("time", &ShakeingCameraObject::time);
    // The base named here is ShakeingCameraObject, entered just above, so the inherited intansity,
    // intensityXYZ and time are not listed again.
    r.Register<ParticlesShaked, ShakeingCameraObject>("Lurin.Runtime.ParticlesShaked")
        .Field("frequency", &ParticlesShaked::frequency);
    // Registered by name and base only; it exposes no fields.
    r.Register<ShakeCameraLayer, Engine::Behaviour>("Lurin.Runtime.ShakeCameraLayer");
    r.Register<WindAnimation, Engine::Behaviour>("Lurin.Runtime.WindAnimation")
        .Field("maskTex", &WindAnimation::maskTex)
        .Field("speed", &WindAnimation::speed)
        .Field("amount", &WindAnimation::amount)
        .Field("distance", &WindAnimation::distance)
        .Field("zMotion", &WindAnimation::zMotion)
        .Field("zMotionSpeed", &WindAnimation::zMotionSpeed)
        .Field("originWeight", &WindAnimation::originWeight)
        .Field("debugMask", &WindAnimation::debugMask);
    r.Register<FPSCounter, Engine::Behaviour>("Lurin.Runtime.FPSCounter")
        .Field("frontText", &FPSCounter::frontText)
        .Field("endedText", &FPSCounter::endedText)
        .Field("addUnderline", &FPSCounter::addUnderline)
        .Field("startTime", &FPSCounter::startTime)
        .Hidden()
        .Field("counter", &FPSCounter::counter)
        .Hidden()
        .Field("currentTime", &FPSCounter::currentTime)
        .Hidden();
}

}  // namespace Kestrune
