/*
 * Turns HTML colour text into colours and colours back into hex digits. Text beginning with # is
 * read as hex, and anything else is looked up in a fixed name table. The Color32 parser does the
 * work; the Color overload wraps it, and ParseHtmlColorOrClear relies on a failed parse leaving
 * its output alone. Both writers go through AppendHex, two digits per channel.
 */
#include "engine/math/html_color.h"

#include <array>
#include <cstdint>

namespace Engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color32 color;
};

// Names must be lowercase, because the lookup folds case only in the caller's text. Raise the
// array size when adding an entry.
constexpr std::array<NamedColor, 23> kNames{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
}};

// Gives 0 to 15, or -1 for any other character, which the parser takes as failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only a is folded, and only A to Z, so b must already be lowercase.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// The high four bits come first: 173 splits into 10 and 13, written AD.
void AppendHex(std::string& out, uint8_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
}

}  // namespace

bool TryParseHtmlColor(std::string_view text, Color32& color) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const NamedColor& n : kNames)
            if (EqualsIgnoreCase(text, n.name)) {
                color = n.color;
                return true;
            }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Alpha starts at 255, so the forms without an alpha digit come out opaque.
    uint8_t channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            if (d < 0) return false;
            // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes
            // 255.
            channels[i] = static_cast<uint8_t>(d * 17);
        } else {
            const int hi = HexDigit(digits[2 * i]), lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
    }
    // Reached only after every digit has passed, so a bad digit late in the text leaves color
    // unchanged.
    color = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool TryParseHtmlColor(std::string_view text, Color& color) {
    Color32 c;
    if (!TryParseHtmlColor(text, c)) return false;
    color = c;
    return true;
}

Color ParseHtmlColorOrClear(std::string_view text) {
    Color c = Color::clear;
    TryParseHtmlColor(text, c);
    return c;
}

std::string ToHtmlStringRGB(Color32 c) {
    std::string out;
    out.reserve(6);
    AppendHex(out, c.r), AppendHex(out, c.g), AppendHex(out, c.b);
    return out;
}

std::string ToHtmlStringRGBA(Color32 c) {
    std::string out = ToHtmlStringRGB(c);
    AppendHex(out, c.a);
    return out;
}

}  // namespace Engine
