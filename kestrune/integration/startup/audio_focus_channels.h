#pragma once
// The audio service's switches and the saved sound settings, as focus handling sees them.
#include "kestrune/core/device/focus_audio_channels.h"

namespace Kestrune {

class AudioFocusChannels final : public IFocusAudioChannels {
public:
    bool musicEnable() const override;
    void SetMusicEnable(bool enable) override;
    bool soundEnable() const override;
    void SetSoundEnable(bool enable) override;
    bool savedMusicEnable() const override;
    bool savedSoundEnable() const override;
    bool isMuteByFocus() const override;
};

}  // namespace Kestrune
