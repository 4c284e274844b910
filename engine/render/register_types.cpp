/*
 * Describes the render types to a TypeRegistry under text names. Each chain names a type, with its
 * base where it has one, then ties text names to member pointers or enumerators. Core and content
 * types go in first, and the enums for camera, mesh renderer and light settings stand ahead of the
 * types that hold those settings. The text names are separate from the C++ names: renaming a
 * member leaves its text unchanged, and a new member has no entry until one is added here.
 */
#include "engine/render/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/drawing.h"
#include "engine/render/light.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_data.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterRenderTypes(TypeRegistry& registry) {
    // Object, Behaviour and SettingsAsset serve as bases below but are not registered directly in
    // this function; these two calls run before any type names them as a base. Calling this
    // function again calls both again on the same registry.
    RegisterCoreTypes(registry);
    RegisterContentTypes(registry);
    // Names are paired with enumerators one by one and no numeric value appears, so reordering the
    // enum in its header does not change what a name refers to.
    registry.RegisterEnum<CameraClearFlags>("Engine.CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    // A null factory is passed here and for RenderTexture and Renderer, while Texture2D keeps
    // whatever Register sets up by default. Texture comes before the two types that name it as
    // their base.
    registry.Register<Texture, Object>("Engine.Texture").Factory(nullptr);
    registry.Register<Texture2D, Texture>("Engine.Texture2D");
    registry.Register<RenderTexture, Texture>("Engine.RenderTexture").Factory(nullptr);
    // RenderDevice treats Depth differently from the other formats: a colour clear skips a current
    // colour target of this format, and a depth clear fills that target instead of the separate
    // depth target.
    registry.RegisterEnum<RenderTextureFormat>("Engine.RenderTextureFormat")
        .Value("ARGB32", RenderTextureFormat::ARGB32)
        .Value("Depth", RenderTextureFormat::Depth)
        .Value("ARGBHalf", RenderTextureFormat::ARGBHalf)
        .Value("Default", RenderTextureFormat::Default)
        .Value("DefaultHDR", RenderTextureFormat::DefaultHDR)
        .Value("RFloat", RenderTextureFormat::RFloat)
        .Value("RInt", RenderTextureFormat::RInt);
    registry.RegisterEnum<FilterMode>("Engine.FilterMode")
        .Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
    // RenderDevice requests Clamp for each temporary a command buffer asks for; the filter mode,
    // in contrast, comes from the command.
    registry.RegisterEnum<TextureWrapMode>("Engine.TextureWrapMode")
        .Value("Repeat", TextureWrapMode::Repeat)
        .Value("Clamp", TextureWrapMode::Clamp);
    // A plain struct, registered with no base. RenderDevice::DrawRenderers keeps a renderer only
    // when its material's renderQueue passes this range's Contains test.
    registry.Register<RenderQueueRange>("Engine.RenderQueueRange")
        .Field("lowerBound", &RenderQueueRange::lowerBound)
        .Field("upperBound", &RenderQueueRange::upperBound);
    registry.RegisterEnum<CameraType>("Engine.CameraType")
        .Value("Game", CameraType::Game)
        .Value("SceneView", CameraType::SceneView)
        .Value("Preview", CameraType::Preview);

    // The enums behind clearFlags and cameraType, and the RenderTexture type, are registered
    // above, so they are already known when these fields are added.
    registry.Register<Camera, Behaviour>("Engine.Camera")
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("cameraType", &Camera::cameraType)
        .Field("allowHDR", &Camera::allowHDR)
        .Field("targetTexture", &Camera::targetTexture);
    registry.RegisterEnum<AntialiasingMode>("Engine.AntialiasingMode")
        .Value("None", AntialiasingMode::None)
        .Value("FastApproximateAntialiasing", AntialiasingMode::FastApproximateAntialiasing)
        .Value("SubpixelMorphologicalAntiAliasing", AntialiasingMode::SubpixelMorphologicalAntiAliasing);
    registry.RegisterEnum<AntialiasingQuality>("Engine.AntialiasingQuality")
        .Value("Low", AntialiasingQuality::Low)
        .Value("Medium", AntialiasingQuality::Medium)
        .Value("High", AntialiasingQuality::High);
    // A Behaviour of its own beside Camera, not derived from it, so the registry does not list
    // these options among Camera's fields.
    registry.Register<AdditionalCameraData, Behaviour>("Engine.AdditionalCameraData")
        .Field("renderPostProcessing", &AdditionalCameraData::renderPostProcessing)
        .Field("antialiasing", &AdditionalCameraData::antialiasing)
        .Field("antialiasingQuality", &AdditionalCameraData::antialiasingQuality)
        .Field("rendererIndex", &AdditionalCameraData::rendererIndex);
    // The first two text names drop the trailing underscore of their members, so a text name
    // cannot be derived mechanically from the member. In RenderDevice the shader name selects the
    // blit program, and renderQueue is both a filter and the first sort key.
    registry.Register<Material, Object>("Engine.Material")
        .Field("shaderName", &Material::shaderName_)
        .Field("passCount", &Material::passCount_)
        .Field("renderQueue", &Material::renderQueue)
        .Field("passTags", &Material::passTags)
        .Field("enableInstancing", &Material::enableInstancing);
    // RenderDevice checks kernel indexes against the size of kernels: with two entries, indexes 0
    // and 1 are accepted and 2 is ignored. Order matters too, because commands refer to a kernel
    // by index.
    registry.Register<ComputeShader, Object>("Engine.ComputeShader")
        .Field("kernels", &ComputeShader::kernels)
        .Field("program", &ComputeShader::program);
    // Registered by name and base alone, as LightProbeProxyVolume is below, so this call gives the
    // registry no fields for it.
    registry.Register<Mesh, Object>("Engine.Mesh");
    registry.RegisterEnum<ShadowCastingMode>("Engine.ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
    registry.RegisterEnum<LightProbeUsage>("Engine.LightProbeUsage")
        .Value("Off", LightProbeUsage::Off)
        .Value("BlendProbes", LightProbeUsage::BlendProbes)
        .Value("UseProxyVolume", LightProbeUsage::UseProxyVolume)
        .Value("CustomProvided", LightProbeUsage::CustomProvided);
    registry.Register<LightProbeProxyVolume, Behaviour>("Engine.LightProbeProxyVolume");
    registry.RegisterEnum<ComputeBufferType>("Engine.ComputeBufferType")
        .Value("Structured", ComputeBufferType::Structured)
        .Value("Append", ComputeBufferType::Append)
        .Value("IndirectArguments", ComputeBufferType::IndirectArguments);
    // Bounds and Matrix4x4 are registered only if the registry does not know them yet. An earlier
    // registration keeps its own name and fields, so edits to these entries have no effect when
    // one exists.
    if (!registry.Of<Bounds>())
        registry.Register<Bounds>("Engine.Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
    // The fields run column by column: m00, m10, m20, m30, then m01 and so on. Code that walks
    // fields in registration order would depend on this, so keep the sequence when editing.
    if (!registry.Of<Matrix4x4>())
        registry.Register<Matrix4x4>("Engine.Matrix4x4")
            .Field("m00", &Matrix4x4::m00).Field("m10", &Matrix4x4::m10).Field("m20", &Matrix4x4::m20)
            .Field("m30", &Matrix4x4::m30).Field("m01", &Matrix4x4::m01).Field("m11", &Matrix4x4::m11)
            .Field("m21", &Matrix4x4::m21).Field("m31", &Matrix4x4::m31).Field("m02", &Matrix4x4::m02)
            .Field("m12", &Matrix4x4::m12).Field("m22", &Matrix4x4::m22).Field("m32", &Matrix4x4::m32)
            .Field("m03", &Matrix4x4::m03).Field("m13", &Matrix4x4::m13).Field("m23", &Matrix4x4::m23)
            .Field("m33", &Matrix4x4::m33);
    // RenderDevice::DrawRenderers filters, sorts and matches pass tags by sharedMaterial alone;
    // additionalMaterials does not affect whether or where a renderer is drawn there.
    registry.Register<MeshRenderer, Behaviour>("Engine.MeshRenderer")
        .Field("shadowCastingMode", &MeshRenderer::shadowCastingMode)
        .Field("sharedMaterial", &MeshRenderer::sharedMaterial)
        .Field("additionalMaterials", &MeshRenderer::additionalMaterials);
    // These three types go from the inside out: the feature, then the renderer data with its
    // rendererFeatures, then the pipeline asset with its rendererDataList. None is the base of
    // another; all three sit directly under SettingsAsset.
    registry.Register<ScriptableRendererFeature, SettingsAsset>("Engine.ScriptableRendererFeature")
        .Field("isActive", &ScriptableRendererFeature::isActive_);
    registry.Register<ScriptableRendererData, SettingsAsset>("Engine.ScriptableRendererData")
        .Field("rendererFeatures", &ScriptableRendererData::rendererFeatures);
    registry.Register<RenderPipelineAsset, SettingsAsset>("Engine.RenderPipelineAsset")
        .Field("renderScale", &RenderPipelineAsset::renderScale_)
        .Field("shadowCascadeCount", &RenderPipelineAsset::shadowCascadeCount_)
        .Field("rendererDataList", &RenderPipelineAsset::rendererDataList)
        .Field("defaultRendererIndex", &RenderPipelineAsset::defaultRendererIndex)
        .Field("mainLightShadowsSupported", &RenderPipelineAsset::mainLightShadowsSupported)
        .Field("additionalLightShadowsSupported", &RenderPipelineAsset::additionalLightShadowsSupported)
        .Field("mainLightShadowmapResolution", &RenderPipelineAsset::mainLightShadowmapResolution)
        .Field("additionalLightsShadowmapResolution", &RenderPipelineAsset::additionalLightsShadowmapResolution)
        .Field("cascade2Split", &RenderPipelineAsset::cascade2Split)
        .Field("cascade4Split", &RenderPipelineAsset::cascade4Split)
        .Field("softShadowsSupported", &RenderPipelineAsset::softShadowsSupported)
        .Field("shadowDistance", &RenderPipelineAsset::shadowDistance);
    // Renderer and MeshRenderer are both registered directly under Behaviour, so the registry does
    // not record one as the base of the other.
    registry.Register<Renderer, Behaviour>("Engine.Renderer").Factory(nullptr);
    registry.RegisterEnum<LightType>("Engine.LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point)
        .Value("Rectangle", LightType::Rectangle)
        .Value("Disc", LightType::Disc);
    registry.RegisterEnum<LightShadows>("Engine.LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    // The LightType and LightShadows enums come just before this entry, ahead of the type and
    // shadows fields.
    registry.Register<Light, Behaviour>("Engine.Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("cullingMask", &Light::cullingMask)
        .Field("intensity", &Light::intensity)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("shadows", &Light::shadows)
        .Field("spotAngle", &Light::spotAngle)
        .Field("innerSpotAngle", &Light::innerSpotAngle)
        .Field("range", &Light::range)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias)
        .Field("shadowNormalBias", &Light::shadowNormalBias)
        .Field("shadowNearPlane", &Light::shadowNearPlane)
        .Field("cookie", &Light::cookie)
        .Field("cookieSize", &Light::cookieSize);
    registry.RegisterEnum<CameraRenderType>("Engine.CameraRenderType")
        .Value("Base", CameraRenderType::Base)
        .Value("Overlay", CameraRenderType::Overlay);

}

}  // namespace Engine
