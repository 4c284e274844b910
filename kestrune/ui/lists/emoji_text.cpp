/*
 * Rewrites chat text by scanning it from left to right and copying what does not match.
 * ChangEmojiText asks SpriteCount for the size of the sprite asset, looks for a code at the
 * current position and writes a sprite tag with the index from GetEmojiNumber. AppendEscaped works
 * on tags instead: it lets plain sprite tags through and neutralises other opening brackets.
 * Running it over the output of ChangEmojiText therefore keeps the sprites, while the size tags
 * around them would be escaped.
 */
#include "kestrune/ui/lists/emoji_text.h"

#include <charconv>
#include <cstdint>

#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"

namespace Kestrune::UI::EmojiText {

namespace {

constexpr std::string_view kOpen = "[Emoji_";
constexpr size_t kCodeLength = 11;  // "[Emoji_" + 3 digits + "]"

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a code starting at `at`, or empty.
std::string_view CodeAt(std::string_view text, size_t at) {
    // Needs at <= text.size(), or the unsigned subtraction wraps. The length test comes first so
    // that the fixed offsets stay in range: prefix at 0 to 6, digits at 7 to 9, closing bracket at
    // 10.
    if (text.size() - at < kCodeLength || text.compare(at, kOpen.size(), kOpen) != 0) return {};
    const std::string_view digits = text.substr(at + kOpen.size(), 3);
    if (!IsDigit(digits[0]) || !IsDigit(digits[1]) || !IsDigit(digits[2]) || text[at + 10] != ']') return {};
    return digits;
}

// "<sprite=DIGITS>" at `at`: its length, else 0.
size_t PlainSpriteTagAt(std::string_view text, size_t at) {
    constexpr std::string_view kSprite = "<sprite=";
    if (text.compare(at, kSprite.size(), kSprite) != 0) return 0;
    size_t k = at + kSprite.size();
    const size_t first = k;
    while (k < text.size() && IsDigit(text[k]) && k - first < 10) ++k;
    // The loop takes at most ten digits, so an eleventh stands where '>' is expected and the tag
    // is refused. For the number 12 the result is 8 + 2 + 1 = 11.
    return k > first && k < text.size() && text[k] == '>' ? k + 1 - at : 0;
}

}  // namespace

std::string GetEmojiNumber(std::string_view digits) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters: 12x parses as 12 but still yields "0".
    if (ec != std::errc() || end != digits.data() + digits.size()) return "0";
    // Widened before subtracting, because the lowest int32_t minus one would overflow. Leading
    // zeros vanish: 007 gives 6.
    return std::to_string(static_cast<int64_t>(value) - 1);
}

int SpriteCount() {
    const auto* settings = Engine::TextResources::Load<Engine::TextSettings>(Engine::TextSettings::kPath);
    std::string path = settings ? settings->spriteAssetsPath : std::string("Sprite Assets/");
    path += settings ? settings->defaultSpriteAsset : std::string("Default Sprite Asset");
    const auto* sprites = Engine::TextResources::Load<Engine::TextSpriteAsset>(path);
    return sprites ? static_cast<int>(sprites->spriteNames.size()) : 0;
}

std::string ChangEmojiText(std::string_view text, int size, std::optional<std::string>* plainOut) {
    const int count = SpriteCount();
    std::string out, plain;
    out.reserve(text.size());
    if (size >= 0) plain.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const std::string_view digits = CodeAt(text, i);
        int number = 0;
        if (!digits.empty()) std::from_chars(digits.data(), digits.data() + 3, number);
        // A rejected code is copied one character at a time, so a valid code that begins inside or
        // right behind it is still found.
        if (digits.empty() || number < 1 || number > count) {
            out += text[i];
            if (size >= 0) plain += text[i];
            ++i;
            continue;
        }
        const std::string index = GetEmojiNumber(digits);
        if (size < 0) {
            out += "<sprite=" + index + ">";
        } else {
            out += "<size=" + std::to_string(size) + "><sprite=" + index + "></size>";
            plain += "<sprite=" + index + ">";
        }
        i += kCodeLength;
    }
    if (plainOut) {
        if (size >= 0)
            *plainOut = std::move(plain);
        else
            plainOut->reset();
    }
    return out;
}

void AppendEscaped(std::string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            out += text[i];
        } else if (const size_t tag = PlainSpriteTagAt(text, i)) {
            out.append(text.substr(i, tag));
            // One less than the tag length, since the loop's ++i adds the last step.
            i += tag - 1;
        } else {
            // Wrapping the bracket alone is enough; the rest of the tag follows as ordinary
            // characters.
            out += "<noparse><</noparse>";
        }
    }
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(text, out);
    return out;
}

}  // namespace Kestrune::UI::EmojiText
