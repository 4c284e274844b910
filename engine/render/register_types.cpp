#include "engine/render/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/drawing.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/renderer_data.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterRenderTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterContentTypes(registry);
    registry.RegisterEnum<CameraClearFlags>("Engine.CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    registry.Register<Texture, Object>("Engine.Texture").Factory(nullptr);
    registry.Register<Texture2D, Texture>("Engine.Texture2D");
    registry.Register<RenderTexture, Texture>("Engine.RenderTexture").Factory(nullptr);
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
    registry.RegisterEnum<TextureWrapMode>("Engine.TextureWrapMode")
        .Value("Repeat", TextureWrapMode::Repeat)
        .Value("Clamp", TextureWrapMode::Clamp);
    registry.Register<RenderQueueRange>("Engine.RenderQueueRange")
        .Field("lowerBound", &RenderQueueRange::lowerBound)
        .Field("upperBound", &RenderQueueRange::upperBound);
    registry.RegisterEnum<CameraType>("Engine.CameraType")
        .Value("Game", CameraType::Game)
        .Value("SceneView", CameraType::SceneView)
        .Value("Preview", CameraType::Preview);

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
    registry.Register<AdditionalCameraData, Behaviour>("Engine.AdditionalCameraData")
        .Field("renderPostProcessing", &AdditionalCameraData::renderPostProcessing)
        .Field("antialiasing", &AdditionalCameraData::antialiasing)
        .Field("antialiasingQuality", &AdditionalCameraData::antialiasingQuality)
        .Field("rendererIndex", &AdditionalCameraData::rendererIndex);
    registry.Register<Material, Object>("Engine.Material")
        .Field("shaderName", &Material::shaderName_)
        .Field("passCount", &Material::passCount_)
        .Field("renderQueue", &Material::renderQueue)
        .Field("passTags", &Material::passTags)
        .Field("enableInstancing", &Material::enableInstancing);
    registry.Register<ComputeShader, Object>("Engine.ComputeShader").Field("kernels", &ComputeShader::kernels);
    registry.Register<Mesh, Object>("Engine.Mesh");
    registry.RegisterEnum<ShadowCastingMode>("Engine.ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
    registry.Register<MeshRenderer, Behaviour>("Engine.MeshRenderer")
        .Field("shadowCastingMode", &MeshRenderer::shadowCastingMode)
        .Field("sharedMaterial", &MeshRenderer::sharedMaterial);
    registry.Register<ScriptableRendererFeature, SettingsAsset>("Engine.ScriptableRendererFeature")
        .Field("isActive", &ScriptableRendererFeature::isActive_);
    registry.Register<ScriptableRendererData, SettingsAsset>("Engine.ScriptableRendererData")
        .Field("rendererFeatures", &ScriptableRendererData::rendererFeatures);
    registry.Register<RenderPipelineAsset, SettingsAsset>("Engine.RenderPipelineAsset")
        .Field("renderScale", &RenderPipelineAsset::renderScale_)
        .Field("shadowCascadeCount", &RenderPipelineAsset::shadowCascadeCount_)
        .Field("rendererDataList", &RenderPipelineAsset::rendererDataList)
        .Field("defaultRendererIndex", &RenderPipelineAsset::defaultRendererIndex);
}

}  // namespace Engine
