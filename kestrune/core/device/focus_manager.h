#pragma once
// FocusManager: applies the saved sound settings at start-up and mutes and restores the audio
// channels when the application loses and regains focus.
#include <memory>

#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/core/device/focus_audio_channels.h"

namespace Kestrune {

class FocusManager final : public MonoSingleton<FocusManager> {
public:
    // The audio service the manager switches (process-wide; null: none, each call logs an error).
    static void SetAudioChannels(std::shared_ptr<IFocusAudioChannels> channels);
    static IFocusAudioChannels* audioChannels();

    // Records the current switches, then sets music to the saved music switch and sound to the
    // saved sound switch, both off while the application is in the background.
    void Initialize();
    // Focused: restores the recorded switches. Unfocused: records the switches, then turns both
    // off; a further loss without a gain in between keeps the first record.
    void HandleAudioFocus(bool isFocused);

    bool originMusicEnable() const { return _originMusicEnable; }
    bool originSoundEnable() const { return _originSoundEnable; }
    bool mutedByFocus() const { return _mutedByFocus; }

protected:
    void Awake() override;

private:
    bool _originMusicEnable = true;
    bool _originSoundEnable = true;
    bool _mutedByFocus = false;  // the switches are off because focus was lost
};

}  // namespace Kestrune
