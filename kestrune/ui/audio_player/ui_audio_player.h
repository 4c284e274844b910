#pragma once
// UIAudioPlayer: the game's UI sound player (the type UISettings names). A key is a decimal
// sound id from 0 to 65535, played once at the main camera through KesAudio; any other key
// plays nothing.
#include <optional>
#include <string>
#include <string_view>

#include "kestrune/ui/settings/i_audio_player.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

class UIAudioPlayer : public IAudioPlayer {
public:
    void PlayAudio(const std::string& key) override;

    // The sound id of a key: whole decimal digits (an optional leading '+' or surrounding blanks
    // allowed) with a value from 0 to 65535.
    static std::optional<int> SoundId(std::string_view key);
};

// Registers UIAudioPlayer as an IAudioPlayer that settings can name. Idempotent.
void RegisterUiAudioPlayerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
