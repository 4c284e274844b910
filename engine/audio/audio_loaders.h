#pragma once
// The audio asset kinds: "audioclip" (.wav) and "mixer" (.mixer):
//   {"kind": "mixer",
//    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],   first group is the root
//    "exposed": [{"name": "MusicVolume", "group": "Music"}],                 optional
//    "snapshots": [{"name": "Normal", "volumes": {"Music": -6}}]}            first is active; missing groups 0 dB
// Sources and settings refer to a group as {"mixer": {"asset": "<address>"}, "group": "<name>"}.
#include <string_view>

#include "engine/audio/audio_mixer.h"

namespace Engine {

class AssetLoaderRegistry;

void RegisterAudioLoaders(AssetLoaderRegistry& loaders);

// Parses a mixer document; throws ContentError naming `document` and the JSON pointer.
AudioMixerDefinition ParseMixerDocument(std::string_view text, const std::string& document);

}  // namespace Engine
