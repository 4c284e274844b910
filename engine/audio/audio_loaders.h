#pragma once
// The audio asset kinds: "audioclip" (.wav) and "mixer" (.mixer, documented in docs/CONTENT.md).
#include <string_view>

#include "engine/audio/audio_mixer.h"

namespace Engine {

class AssetLoaderRegistry;

void RegisterAudioLoaders(AssetLoaderRegistry& loaders);

// Parses a mixer document; throws ContentError naming `document` and the JSON pointer.
AudioMixerDefinition ParseMixerDocument(std::string_view text, const std::string& document);

}  // namespace Engine
