#pragma once
// What focus handling needs of the audio service: its music and sound switches (setting one
// applies the channel's mixer volume) and the saved sound settings of the process.
#include <memory>

namespace Kestrune {

class IFocusAudioChannels {
public:
    virtual ~IFocusAudioChannels() = default;

    virtual bool musicEnable() const = 0;
    virtual void SetMusicEnable(bool enable) = 0;
    virtual bool soundEnable() const = 0;
    virtual void SetSoundEnable(bool enable) = 0;

    // The saved settings: music on, sound on, and whether the application was in the
    // background while they were applied.
    virtual bool savedMusicEnable() const = 0;
    virtual bool savedSoundEnable() const = 0;
    virtual bool isMuteByFocus() const = 0;
};

}  // namespace Kestrune
