#pragma once
// VideoClip: a video asset as the headless engine knows it: a name and a length in seconds.
// A clip that cannot be decoded is marked broken; a player never reaches its end.
#include "engine/content/settings_asset.h"

namespace Engine {

class VideoClip final : public SettingsAsset {
public:
    double length = 0;    // seconds
    bool broken = false;  // playback starts but never advances
};

}  // namespace Engine
