/*
 * Parses a UI sound key into a number and plays that sound without looping. PlayAudio relies on
 * SoundId for all checking.
 */
#include "kestrune/ui/audio_player/ui_audio_player.h"

#include <charconv>

#include "engine/types/type_registry.h"
#include "kestrune/audio/service/kes_audio.h"

namespace Kestrune::UI {

std::optional<int> UIAudioPlayer::SoundId(std::string_view key) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!key.empty() && blank(key.front())) key.remove_prefix(1);
    while (!key.empty() && blank(key.back())) key.remove_suffix(1);
    // from_chars does not accept a leading '+', so it is removed first.
    if (!key.empty() && key.front() == '+') key.remove_prefix(1);
    // Five digits are enough for 65535; leading zeros count too, so "00042" is 42 but "000042" is
    // refused.
    if (key.empty() || key.size() > 5) return std::nullopt;
    int id = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    // The end test refuses trailing text such as "12a".
    if (ec != std::errc() || end != key.data() + key.size() || id < 0 || id > 65535) return std::nullopt;
    return id;
}

void UIAudioPlayer::PlayAudio(const std::string& key) {
    if (const std::optional<int> id = SoundId(key))
        Audio::KesAudio::PlaySound(*id, /*triggerFocus=*/false, /*loop=*/false, /*lifeTime=*/0, /*pitch=*/1);
}

void RegisterUiAudioPlayerTypes(Engine::TypeRegistry& r) {
    r.Register<UIAudioPlayer>("Kestrune.UI.UIAudioPlayer").Implements<IAudioPlayer>();
}

}  // namespace Kestrune::UI
