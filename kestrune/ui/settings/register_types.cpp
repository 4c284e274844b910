/*
 * Describes the UI settings types to the type registry by pairing each field's name with its
 * member pointer. The engine's content and UI types go in first, then the platform enum, the
 * per-platform budget entry, the rig template and finally UISettings, whose fields use the earlier
 * ones. A field that is not listed here is unknown to the registry.
 */
#include "kestrune/ui/settings/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {

void RegisterUiSettingsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterContentTypes(r);
    Engine::RegisterUiTypes(r);
    // Registered ahead of TextureBufferSizePlatformData, whose Platform field has this enum type.
    r.RegisterEnum<Engine::RuntimePlatform>("Engine.RuntimePlatform")
        .Value("LinuxPlayer", Engine::RuntimePlatform::LinuxPlayer)
        .Value("LinuxEditor", Engine::RuntimePlatform::LinuxEditor);
    r.Register<TextureBufferSizePlatformData>("Kestrune.UI.TextureBufferSizePlatformData")
        .Field("Platform", &TextureBufferSizePlatformData::Platform)
        .Field("TextureBufferSize", &TextureBufferSizePlatformData::TextureBufferSize);
    // The name strings are separate from the C++ members, so renaming a member does not change the
    // registered name; keep the two in step deliberately.
    r.Register<RenderTextureConfig, Engine::SettingsAsset>("Kestrune.UI.RenderTextureConfig")
        .Field("ConfigName", &RenderTextureConfig::ConfigName)
        .Field("CameraObject", &RenderTextureConfig::CameraObject)
        .Field("Camera", &RenderTextureConfig::Camera)
        .Field("Light", &RenderTextureConfig::Light)
        .Field("RendererIndex", &RenderTextureConfig::RendererIndex)
        .Field("StartPosition", &RenderTextureConfig::StartPosition)
        .Field("CameraPosition", &RenderTextureConfig::CameraPosition)
        .Field("CameraRotation", &RenderTextureConfig::CameraRotation)
        .Field("RootPosition", &RenderTextureConfig::RootPosition)
        .Field("RootRotation", &RenderTextureConfig::RootRotation)
        .Field("RootScale", &RenderTextureConfig::RootScale)
        .Field("LightPosition", &RenderTextureConfig::LightPosition)
        .Field("LightRotation", &RenderTextureConfig::LightRotation);
    // The members are private and reachable here through the friend declaration in UISettings. The
    // run-time caches _audioPlayer, _RTConfigCache and _textureBufferSize are left out, so they
    // start empty and are filled on demand. _layer and _sortingLayerID are registered although
    // their getters also store looked-up values in them.
    r.Register<UISettings, Engine::SettingsAsset>("Kestrune.UI.UISettings")
        .Field("_layer", &UISettings::_layer)
        .Field("_sortingLayerID", &UISettings::_sortingLayerID)
        .Field("_textReplacePattern", &UISettings::_textReplacePattern)
        .Field("_debug", &UISettings::_debug)
        .Field("_textureBufferSizeInfo", &UISettings::_textureBufferSizeInfo)
        .Field("_editorTextSettingsPath", &UISettings::_editorTextSettingsPath)
        .Field("_spriteInputPath", &UISettings::_spriteInputPath)
        .Field("_spriteContainerPath", &UISettings::_spriteContainerPath)
        .Field("_defaultAtlasName", &UISettings::_defaultAtlasName)
        .Field("_textAssetPaths", &UISettings::_textAssetPaths)
        .Field("_renderTextureLocation", &UISettings::_renderTextureLocation)
        .Field("_renderControllerSpacing", &UISettings::_renderControllerSpacing)
        .Field("_audioPlayerType", &UISettings::_audioPlayerType)
        .Field("_defaultRTConfig", &UISettings::_defaultRTConfig)
        .Field("_selectedRTConfig", &UISettings::_selectedRTConfig)
        .Field("_RTConfigs", &UISettings::_RTConfigs);
}

}  // namespace Kestrune::UI
