/*
 * Turns the saved sound settings file into a MusicSettingsData. Read prepares the resource paths
 * and fetches the text, and Parse first tries to decipher it, then falls back to the raw text,
 * then reads it as JSON. Failures that derive from std::exception are logged and answered with
 * usable values, so the intro can go on without a valid file.
 */
#include "kestrune/integration/startup/music_settings_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/log/debug.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/core/crypto/base64.h"
#include "kestrune/core/crypto/kes_crypt.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune {
namespace {

// Decodes Base64 first, then deciphers the bytes. An empty result from the cipher becomes an
// exception so that Parse handles it like its other failures.
std::string Decipher(const std::string& text) {
    const std::vector<uint8_t> bytes = Cryptography::DecodeBase64(text);
    auto plain = Cryptography::KesCrypt::DeCrypt(bytes);
    if (!plain) throw std::runtime_error("the bytes do not decipher");
    return std::string(plain->begin(), plain->end());
}

// Empty text counts as blank. The unsigned char parameter matters, because isspace is undefined
// for negative char values.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// A missing key gives the absent value, but a key of the wrong type throws, which makes Parse drop
// the whole object for the defaults.
template <class T>
T Member(const nlohmann::json& object, const char* key, T absent) {
    auto it = object.find(key);
    return it == object.end() ? absent : it->template get<T>();
}

const char* ConfigName(Config config) {
    switch (config) {
        case Config::Debug: return "Debug";
        case Config::QA: return "QA";
        case Config::Release: return "Release";
        case Config::Review: return "Review";
    }
    return "Debug";
}

}  // namespace

MusicSettingsData MusicSettingsReader::Parse(const std::string& textAsRead) {
    constexpr const char* kNotDeciphered = "Base64 或解密失敗，改用原始文字：";
    // No file yet (the first run) or an empty one: the defaults, without asking the cipher,
    // which would report the empty input as an error.
    if (Blank(textAsRead)) {
        Engine::Debug::LogWarning(std::string(kNotDeciphered) + "the settings file is missing or empty");
        return {};
    }
    std::string text = textAsRead;
    try {
        text = Decipher(textAsRead);
    } catch (const std::exception& error) {
        Engine::Debug::LogWarning(std::string(kNotDeciphered) + error.what());
        // A plain JSON file takes this path: it fails to decipher and is then parsed as it stands.
        text = textAsRead;
    }
    if (Blank(text)) return {};
    try {
        const nlohmann::json object = nlohmann::json::parse(text);
        if (!object.is_object()) throw std::invalid_argument("the text is not a JSON object");
        MusicSettingsData data;
        // Missing keys give off and 0, not the struct's defaults of on and 1: {"musicEnable":true}
        // yields music on at volume 0 and sound off.
        data.musicEnable = Member(object, "musicEnable", false);
        data.musicVolume = Member(object, "musicVolume", 0.0f);
        data.soundEnable = Member(object, "soundEnable", false);
        data.soundVolume = Member(object, "soundVolume", 0.0f);
        return data;
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("JSON 解析失敗: ") + error.what());
        Engine::Debug::LogError("原始 JSON:\n" + text);
        return {};
    }
}

MusicSettingsData MusicSettingsReader::Read(const std::string& settingsFileName) {
    // GameSetting is looked up whenever the provider is called, so it answers "Debug" as long as
    // none is loaded.
    Resource::ResourceSettings::SetOnGetBuildConfig([] {
        const GameSetting* game = GameSetting::Loaded();
        return std::string(ConfigName(game ? game->Info().Config : Config::Debug));
    });
    Resource::KesResource::InitializePath();
    return Parse(Resource::KesResource::ReadPersistentText(settingsFileName));
}

}  // namespace Kestrune
