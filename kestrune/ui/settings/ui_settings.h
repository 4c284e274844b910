#pragma once
// UISettings: the settings asset of the user interface ("UISettings.asset"): UI layer and
// sorting layer, the text-key placeholder pattern, the texture budget per platform, the
// render-texture configurations and their default, the render-texture rig placement, the
// default sprite atlas, the UI sound player's type and a debug flag. Run-time caches:
// the resolved layers, the budget, the default configuration and the sound player.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/types/serialized_type.h"
#include "kestrune/core/base/scriptable_singleton.h"
#include "kestrune/ui/settings/i_audio_player.h"
#include "kestrune/ui/settings/render_texture_config.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

struct TextureBufferSizePlatformData {
    Engine::RuntimePlatform Platform = Engine::RuntimePlatform::LinuxPlayer;
    int32_t TextureBufferSize = 0;  // bytes
};

class UISettings : public ScriptableSingleton<UISettings> {
public:
    static constexpr const char* RenderTextureConfigDirectory = "Assets/Kestrune/UI/RenderTextureConfig";
    static constexpr int32_t DefaultTextureBufferSize = 41943040;  // 40 MiB

    UISettings() = default;

    // The engine layer named "UI" when _layer is -1 (kept once found).
    int32_t Layer();
    // The sorting layer named "UI" when _sortingLayerID is -1 (kept once found).
    int32_t SortingLayerID();
    const std::string& TextReplacePattern() const { return _textReplacePattern; }
    // The running platform's budget, else 40 MiB; a positive answer is kept.
    int32_t TextureBufferSize();
    const std::string& EditorTextSettingsPath() const { return _editorTextSettingsPath; }
    const std::string& SpriteInputPath() const { return _spriteInputPath; }
    const std::string& SpriteContainerPath() const { return _spriteContainerPath; }
    const std::string& DefaultAtlasName() const { return _defaultAtlasName; }
    Engine::Vector3 RenderTextureLocation() const { return _renderTextureLocation; }
    float RenderControllerSpacing() const { return _renderControllerSpacing; }
    bool Debug() const { return _debug; }
    const std::vector<std::string>& GetTextAssetPaths() const { return _textAssetPaths; }
    // An instance of the configured player type, made on first use; none when the type is
    // missing or is not a player.
    IAudioPlayer* AudioPlayer();
    // The configuration named by _defaultRTConfig, else the first; cached until ClearCache.
    RenderTextureConfig* DefaultRenderTextureConfig();
    void ClearCache() { _RTConfigCache = nullptr; }
    bool HasRenderTextureConfig(const std::string& name) const { return GetRenderTextureConfig(name) != nullptr; }
    RenderTextureConfig* GetRenderTextureConfig(const std::string& name) const;

private:
    friend void RegisterUiSettingsTypes(Engine::TypeRegistry&);

    int32_t _layer = -1;
    int32_t _sortingLayerID = -1;
    std::string _textReplacePattern = "@(\\d+)@";
    std::shared_ptr<IAudioPlayer> _audioPlayer;
    Engine::Ref<RenderTextureConfig> _RTConfigCache;
    bool _debug = false;
    std::vector<TextureBufferSizePlatformData> _textureBufferSizeInfo;
    int32_t _textureBufferSize = 0;
    std::string _editorTextSettingsPath;
    std::string _spriteInputPath = "Assets/SpriteInputPath";
    std::string _spriteContainerPath = "Assets/SpriteInputPath/SpriteContainer.asset";
    std::string _defaultAtlasName = "DefaultAtlasName";
    std::vector<std::string> _textAssetPaths{"Assets/TextResources"};
    Engine::Vector3 _renderTextureLocation{1000, 1000, 1000};
    float _renderControllerSpacing = 1000;
    Engine::SerializedType _audioPlayerType;
    std::string _defaultRTConfig;
    std::string _selectedRTConfig;
    std::vector<Engine::Ref<RenderTextureConfig>> _RTConfigs;
};

}  // namespace Kestrune::UI
