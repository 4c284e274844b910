#pragma once
// The saved sound settings ("Settings.txt" in the persistent folder): Base64 of the enciphered
// JSON object, or plain JSON. Every failure falls back with the warning or errors below.
#include <string>

namespace Kestrune {

struct MusicSettingsData {
    bool musicEnable = true;
    float musicVolume = 1;
    bool soundEnable = true;
    float soundVolume = 1;
};

class MusicSettingsReader {
public:
    MusicSettingsReader() = delete;
    // Deciphers the text as read (warning "Base64 或解密失敗，改用原始文字：" + reason and the text
    // as it was when that fails), then parses it; blank text gives the defaults, and JSON that does
    // not parse logs "JSON 解析失敗: " + reason and "原始 JSON:\n" + text and gives the defaults.
    static MusicSettingsData Parse(const std::string& textAsRead);
    // Installs the build-configuration provider, initialises the paths and reads the file.
    static MusicSettingsData Read(const std::string& settingsFileName);
};

}  // namespace Kestrune
