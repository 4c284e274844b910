#pragma once
// InitMusicSettings: the process-wide holder of the player's saved sound settings. Plain
// values: nothing reacts to a change.
namespace Kestrune::Audio {

class InitMusicSettings {
public:
    InitMusicSettings() = delete;

    static bool MusicEnable() { return musicEnable_; }
    static void SetMusicEnable(bool value) { musicEnable_ = value; }
    static float MusicVolume() { return musicVolume_; }
    static void SetMusicVolume(float value) { musicVolume_ = value; }
    static bool SoundEnable() { return soundEnable_; }
    static void SetSoundEnable(bool value) { soundEnable_ = value; }
    static float SoundVolume() { return soundVolume_; }
    static void SetSoundVolume(float value) { soundVolume_ = value; }
    static bool IsMuteByFocus() { return isMuteByFocus_; }
    static void SetIsMuteByFocus(bool value) { isMuteByFocus_ = value; }

    // Stores the four values as given.
    static void SetMusicSettings(bool musicEnable, float musicVolume, bool soundEnable, float soundVolume);
    static void SetMuteByFocus(bool isMute) { isMuteByFocus_ = isMute; }

private:
    static inline bool musicEnable_ = true;
    static inline float musicVolume_ = 1.0f;
    static inline bool soundEnable_ = true;
    static inline float soundVolume_ = 1.0f;
    static inline bool isMuteByFocus_ = false;
};

}  // namespace Kestrune::Audio
