#pragma once
// The UI sound player: plays the UI sound of a key. The UI settings name its implementation.
#include <string>

namespace Kestrune::UI {

class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;
    virtual void PlayAudio(const std::string& key) = 0;
};

}  // namespace Kestrune::UI
