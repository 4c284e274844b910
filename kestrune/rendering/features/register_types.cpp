/*
 * Describes the renderer features and their settings to the engine's type registry, pairing a
 * string name with each type, enum value and field. RegisterRenderFeatureTypes is the entry point:
 * it registers the engine's render types and the bloom types, then calls one helper per group of
 * features. Within a group, enums and nested records come before the settings that hold them, and
 * settings come before their feature. The helpers share no state except the registry passed to
 * them. A new setting needs its own Field line here before the registry knows of it.
 */
#include "kestrune/rendering/features/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/bloom/register_types.h"
#include "kestrune/rendering/features/astral_possession.h"
#include "kestrune/rendering/features/blit_feature.h"
#include "kestrune/rendering/features/channel_mixer_feature.h"
#include "kestrune/rendering/features/custom_pass.h"
#include "kestrune/rendering/features/depth_features.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/mobile_sspr.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "kestrune/rendering/features/uber_post_feature.h"

namespace Kestrune {
namespace {

using Engine::ScriptableRendererFeature;

// Covers two features, the custom pass and the uber post feature, despite its name. The strings
// are separate from the C++ identifiers, so renaming a member in code leaves its registered name
// as it was, and the two have to be kept in step by hand.
void RegisterCustomPass(Engine::TypeRegistry& r) {
    r.RegisterEnum<RenderObjectType>("Kestrune.RenderObjectType")
        .Value("Opaque", RenderObjectType::Opaque)
        .Value("Transparent", RenderObjectType::Transparent)
        .Value("All", RenderObjectType::All);
    // Registered on its own because CustomPass::Settings holds it as the nested field
    // filterSettings.
    r.Register<FilterSettings>("Kestrune.FilterSettings")
        .Field("RenderObjectType", &FilterSettings::RenderObjectType)
        .Field("LayerMask", &FilterSettings::LayerMask)
        .Field("PassNames", &FilterSettings::PassNames);
    // Three settings types in this code have an enum called Target. Each is registered under its
    // owner's full name, which keeps the three apart in the registry.
    r.RegisterEnum<PassRenderSettings::Target>("Kestrune.PassRenderSettings.Target")
        .Value("CameraColor", PassRenderSettings::Target::CameraColor)
        .Value("Texture", PassRenderSettings::Target::Texture);
    // The field names follow the members exactly, including their mixed case: Event starts with a
    // capital while the others don't.
    r.Register<CustomPass::Settings>("Kestrune.CustomPass.Settings")
        .Field("Event", &CustomPass::Settings::Event)
        .Field("filterSettings", &CustomPass::Settings::filterSettings)
        .Field("filterMode", &CustomPass::Settings::filterMode)
        .Field("limitQueueRange", &CustomPass::Settings::limitQueueRange)
        .Field("dstType", &CustomPass::Settings::dstType)
        .Field("dstName", &CustomPass::Settings::dstName)
        .Field("dstFormat", &CustomPass::Settings::dstFormat)
        .Field("writeDefaultDepth", &CustomPass::Settings::writeDefaultDepth)
        .Field("downSample", &CustomPass::Settings::downSample)
        .Field("renderQueueRange", &CustomPass::Settings::renderQueueRange)
        .Field("sceneViewOnly", &CustomPass::Settings::sceneViewOnly)
        .Field("gameViewOnly", &CustomPass::Settings::gameViewOnly)
        .Field("setGlobalProperty", &CustomPass::Settings::setGlobalProperty);
    // The second template argument names the base class, which marks this type as a renderer
    // feature. Plain settings records are registered without one. The feature exposes a single
    // field, and its options are reached through that record.
    r.Register<CustomPass, ScriptableRendererFeature>("Kestrune.CustomPass")
        .Field("settings", &CustomPass::settings);

    // The values here are Color and Texture, whereas the custom pass calls its first target
    // CameraColor, so the names can't be swapped between the two enums.
    r.RegisterEnum<UberPostSettings::Target>("Kestrune.UberPostSettings.Target")
        .Value("Color", UberPostSettings::Target::Color)
        .Value("Texture", UberPostSettings::Target::Texture);
    // The texture names for input and output are separate fields, and the destination field stands
    // beside them as its own setting.
    r.Register<UberPostSettings>("Kestrune.UberPostSettings")
        .Field("Event", &UberPostSettings::Event)
        .Field("material", &UberPostSettings::material)
        .Field("shaderPassIndex", &UberPostSettings::shaderPassIndex)
        .Field("destination", &UberPostSettings::destination)
        .Field("targetTextureName", &UberPostSettings::targetTextureName)
        .Field("inputTextureId", &UberPostSettings::inputTextureId)
        .Field("profilerTag", &UberPostSettings::profilerTag);
    r.Register<UberPostFeature, ScriptableRendererFeature>("Kestrune.UberPostFeature")
        .Field("settings", &UberPostFeature::settings);
}

// The aliases F and S are local to this function. Other helpers reuse the same letters for
// different types, so a block copied between helpers must bring its alias along.
void RegisterDepthFeatures(Engine::TypeRegistry& r) {
    using F = DepthOnlyFeature::FilterSettings;
    // renderQueueRange and RenderQueueRange are two different members whose names differ only in
    // the first letter's case. Both are registered, so the names must be kept exactly as written,
    // and folding them into one would lose a setting.
    r.Register<F>("Kestrune.DepthOnlyFeature.FilterSettings")
        .Field("renderQueueRange", &F::renderQueueRange)
        .Field("RenderQueueRange", &F::RenderQueueRange)
        .Field("LayerMask", &F::LayerMask)
        .Field("PassNames", &F::PassNames);
    using S = DepthOnlyFeature::DepthOnlySettings;
    r.Register<S>("Kestrune.DepthOnlyFeature.DepthOnlySettings")
        .Field("profilerTag", &S::profilerTag)
        .Field("textureName", &S::textureName)
        .Field("passEvent", &S::passEvent)
        .Field("filterSettings", &S::filterSettings);
    r.Register<DepthOnlyFeature, ScriptableRendererFeature>("Kestrune.DepthOnlyFeature")
        .Field("settings", &DepthOnlyFeature::settings);
    // This feature's settings consist of a single layer mask, but they are still a record of their
    // own, so the feature keeps the same shape as the others.
    r.Register<CameraDepthNormalsTexture::Settings>("Kestrune.CameraDepthNormalsTexture.Settings")
        .Field("layerMask", &CameraDepthNormalsTexture::Settings::layerMask);
    r.Register<CameraDepthNormalsTexture, ScriptableRendererFeature>("Kestrune.CameraDepthNormalsTexture")
        .Field("settings", &CameraDepthNormalsTexture::settings);
}

// Registers from the inside out: the colour weights, then the target enum, then the settings that
// contain them, and the feature last.
void RegisterChannelMixer(Engine::TypeRegistry& r) {
    // Nine fields pair each of three outputs with each of three inputs, grouped by output. A name
    // such as redOutGreenIn gives the output first and the input second, an order that is easy to
    // reverse when editing.
    r.Register<ColorMixData>("Kestrune.ColorMixData")
        .Field("redOutRedIn", &ColorMixData::redOutRedIn)
        .Field("redOutGreenIn", &ColorMixData::redOutGreenIn)
        .Field("redOutBlueIn", &ColorMixData::redOutBlueIn)
        .Field("greenOutRedIn", &ColorMixData::greenOutRedIn)
        .Field("greenOutGreenIn", &ColorMixData::greenOutGreenIn)
        .Field("greenOutBlueIn", &ColorMixData::greenOutBlueIn)
        .Field("blueOutRedIn", &ColorMixData::blueOutRedIn)
        .Field("blueOutGreenIn", &ColorMixData::blueOutGreenIn)
        .Field("blueOutBlueIn", &ColorMixData::blueOutBlueIn);
    r.RegisterEnum<ChannelMixerSettings::Target>("Kestrune.ChannelMixerSettings.Target")
        .Value("Color", ChannelMixerSettings::Target::Color)
        .Value("Texture", ChannelMixerSettings::Target::Texture);
    // The colour weights are nested here as colorData and are not repeated as separate fields.
    r.Register<ChannelMixerSettings>("Kestrune.ChannelMixerSettings")
        .Field("Event", &ChannelMixerSettings::Event)
        .Field("profilerTag", &ChannelMixerSettings::profilerTag)
        .Field("material", &ChannelMixerSettings::material)
        .Field("shaderPassIndex", &ChannelMixerSettings::shaderPassIndex)
        .Field("destination", &ChannelMixerSettings::destination)
        .Field("textureId", &ChannelMixerSettings::textureId)
        .Field("colorData", &ChannelMixerSettings::colorData);
    r.Register<ChannelMixerFeature, ScriptableRendererFeature>("Kestrune.ChannelMixerFeature")
        .Field("settings", &ChannelMixerFeature::settings);
}

// Registers two independent features, each with a record named Settings. The full names, with the
// owning feature in the middle, keep those records distinct.
void RegisterScreenTextures(Engine::TypeRegistry& r) {
    using G = CustomScreenTexture::GlobalRenderTexture;
    // One entry of the globalRenderTextures list below: a texture and the global shader name under
    // which CustomScreenTexture publishes it.
    r.Register<G>("Kestrune.CustomScreenTexture.GlobalRenderTexture")
        .Field("rt", &G::rt)
        .Field("name", &G::name);
    using S = CustomScreenTexture::Settings;
    // Two material and pass pairs are listed. material and usePass drive the first blit, while
    // grabMaterial and frameBufferUsePass drive the blit back to the source, which also needs
    // copyToFrameBuffer.
    r.Register<S>("Kestrune.CustomScreenTexture.Settings")
        .Field("mipmapCount", &S::mipmapCount)
        .Field("renderPassEvent", &S::renderPassEvent)
        .Field("downSample", &S::downSample)
        .Field("copyToFrameBuffer", &S::copyToFrameBuffer)
        .Field("material", &S::material)
        .Field("usePass", &S::usePass)
        .Field("targetName", &S::targetName)
        .Field("grabMaterial", &S::grabMaterial)
        .Field("frameBufferUsePass", &S::frameBufferUsePass)
        .Field("grabTextureName", &S::grabTextureName)
        .Field("globalRenderTextures", &S::globalRenderTextures);
    r.Register<CustomScreenTexture, ScriptableRendererFeature>("Kestrune.CustomScreenTexture")
        .Field("settings", &CustomScreenTexture::settings);
    using T = CustomShadingTexture::Settings;
    // limitQueueRange is what the feature turns into its queue filter when it is created, from x
    // as the lower end to y as the upper. renderQueueRange is a separate field that this filter
    // does not read.
    r.Register<T>("Kestrune.CustomShadingTexture.Settings")
        .Field("layerMask", &T::layerMask)
        .Field("material", &T::material)
        .Field("usePassIndex", &T::usePassIndex)
        .Field("drawLightMode", &T::drawLightMode)
        .Field("sampleTextureName", &T::sampleTextureName)
        .Field("filterMode", &T::filterMode)
        .Field("format", &T::format)
        .Field("downSample", &T::downSample)
        .Field("renderObjectType", &T::renderObjectType)
        .Field("renderQueueRange", &T::renderQueueRange)
        .Field("limitQueueRange", &T::limitQueueRange);
    r.Register<CustomShadingTexture, ScriptableRendererFeature>("Kestrune.CustomShadingTexture")
        .Field("settings", &CustomShadingTexture::settings);
}

// Covers three features that follow the same pattern. GlobalFogs registers its record as Settings
// with a capital S, while GlobalProperties and GlobalTextures use settings in lower case; the
// spelling matches the member in each case.
void RegisterGlobalValues(Engine::TypeRegistry& r) {
    using F = GlobalFogs::PassSettings;
    r.Register<F>("Kestrune.GlobalFogs.PassSettings")
        .Field("isActive", &F::isActive)
        .Field("worldPosition", &F::worldPosition)
        .Field("distance", &F::distance)
        .Field("color", &F::color)
        .Field("noiseMap", &F::noiseMap)
        .Field("mapScale", &F::mapScale);
    r.Register<GlobalFogs, ScriptableRendererFeature>("Kestrune.GlobalFogs")
        .Field("Settings", &GlobalFogs::Settings);

    r.RegisterEnum<ShaderPropertyType>("Kestrune.ShaderPropertyType")
        .Value("Color", ShaderPropertyType::Color)
        .Value("Vector", ShaderPropertyType::Vector)
        .Value("Float", ShaderPropertyType::Float);
    using P = GlobalProperties::Property;
    // A property carries a float, a vector and a colour side by side, along with a type. All three
    // values are registered whichever type is chosen.
    r.Register<P>("Kestrune.GlobalProperties.Property")
        .Field("name", &P::name)
        .Field("type", &P::type)
        .Field("floatValue", &P::floatValue)
        .Field("vectorValue", &P::vectorValue)
        .Field("colorValue", &P::colorValue);
    r.Register<GlobalProperties::Settings>("Kestrune.GlobalProperties.Settings")
        .Field("properties", &GlobalProperties::Settings::properties);
    r.Register<GlobalProperties, ScriptableRendererFeature>("Kestrune.GlobalProperties")
        .Field("settings", &GlobalProperties::settings);

    using M = GlobalTextures::Map;
    // A name and texture pair, registered first because the settings below hold it in their maps
    // field.
    r.Register<M>("Kestrune.GlobalTextures.Map").Field("name", &M::name).Field("targetMap", &M::targetMap);
    r.Register<GlobalTextures::Settings>("Kestrune.GlobalTextures.Settings")
        .Field("maps", &GlobalTextures::Settings::maps);
    r.Register<GlobalTextures, ScriptableRendererFeature>("Kestrune.GlobalTextures")
        .Field("settings", &GlobalTextures::settings);
}

void RegisterReflectionAndSilhouette(Engine::TypeRegistry& r) {
    // This one is an asset and not a feature, so its base is SettingsAsset. The reflection
    // settings refer to such assets through selectedHeightFixerData and the heightFixerData list.
    r.Register<MobileSSPRHeightFixerData, Engine::SettingsAsset>("Kestrune.MobileSSPRHeightFixerData")
        .Field("horizontalHeightFixerMap", &MobileSSPRHeightFixerData::horizontalHeightFixerMap)
        .Field("worldSize_Offest_HeightIntensity",
               &MobileSSPRHeightFixerData::worldSize_Offest_HeightIntensity);
    using S = MobileSSPRRendererFeature::PassSettings;
    // A stored selectedHeightFixerData lasts only while the feature is inactive. For an active
    // feature, Create overwrites it with the entry found by scene name. Misspelled words such as
    // Verticle and Offest are part of the registered names and must match the members.
    r.Register<S>("Kestrune.MobileSSPRRendererFeature.PassSettings")
        .Field("ShouldRenderSSPR", &S::ShouldRenderSSPR)
        .Field("horizontalReflectionPlaneHeightWS", &S::horizontalReflectionPlaneHeightWS)
        .Field("selectedHeightFixerData", &S::selectedHeightFixerData)
        .Field("heightFixerData", &S::heightFixerData)
        .Field("fadeOutScreenBorderWidthVerticle", &S::fadeOutScreenBorderWidthVerticle)
        .Field("fadeOutScreenBorderWidthHorizontal", &S::fadeOutScreenBorderWidthHorizontal)
        .Field("screenLRStretchIntensity", &S::screenLRStretchIntensity)
        .Field("screenLRStretchThreshold", &S::screenLRStretchThreshold)
        .Field("tintColor", &S::tintColor)
        .Field("RT_height", &S::RT_height)
        .Field("UseHDR", &S::UseHDR)
        .Field("ApplyFillHoleFix", &S::ApplyFillHoleFix)
        .Field("ShouldRemoveFlickerFinalControl", &S::ShouldRemoveFlickerFinalControl)
        .Field("EnablePerPlatformAutoSafeGuard", &S::EnablePerPlatformAutoSafeGuard)
        .Field("SSPR_computeShader", &S::SSPR_computeShader);
    // Only the settings are exposed. The pass, the scene subscription and the instance reference
    // are runtime state that Create builds again.
    r.Register<MobileSSPRRendererFeature, ScriptableRendererFeature>("Kestrune.MobileSSPRRendererFeature")
        .Field("Settings", &MobileSSPRRendererFeature::Settings);

    using B = AstralPossession::Settings::BlurProperties;
    // Nested three levels deep, so the registered name repeats the whole chain from the feature
    // down.
    r.Register<B>("Kestrune.AstralPossession.Settings.BlurProperties")
        .Field("blurPasses", &B::blurPasses)
        .Field("downsample", &B::downsample);
    using A = AstralPossession::Settings;
    r.Register<A>("Kestrune.AstralPossession.Settings")
        .Field("Event", &A::Event)
        .Field("blurMaterial", &A::blurMaterial)
        .Field("blitMaterial", &A::blitMaterial)
        .Field("blurProperties", &A::blurProperties)
        .Field("floatModelIntensity", &A::floatModelIntensity)
        .Field("silhouettesMap", &A::silhouettesMap)
        .Field("soulMap", &A::soulMap);
    r.Register<AstralPossession, ScriptableRendererFeature>("Kestrune.AstralPossession")
        .Field("settings", &AstralPossession::settings);
}

}  // namespace

// The engine's types come first, since the types below name engine classes as their bases. New
// helpers belong after the two shared calls at the top.
void RegisterRenderFeatureTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    RegisterBloomTypes(registry);
    RegisterCustomPass(registry);
    RegisterDepthFeatures(registry);
    RegisterChannelMixer(registry);
    RegisterScreenTextures(registry);
    RegisterGlobalValues(registry);
    // A component, not a renderer feature, hence the Behaviour base. It follows the global values
    // helper, which registers GlobalFogs.
    registry.Register<GlobalFogsPosition, Engine::Behaviour>("Kestrune.GlobalFogsPosition")
        .Field("color", &GlobalFogsPosition::color)
        .Field("distance", &GlobalFogsPosition::distance)
        .Field("globalFogs", &GlobalFogsPosition::globalFogs);
    RegisterReflectionAndSilhouette(registry);
    // Blit is small enough to be registered here without a helper, with its settings record still
    // ahead of the feature.
    registry.Register<BlitSettings>("Kestrune.BlitSettings")
        .Field("Event", &BlitSettings::Event)
        .Field("blitMaterial", &BlitSettings::blitMaterial)
        .Field("blitMaterialPassIndex", &BlitSettings::blitMaterialPassIndex);
    registry.Register<Blit, Engine::ScriptableRendererFeature>("Kestrune.Blit").Field("settings", &Blit::settings);
}

}  // namespace Kestrune
