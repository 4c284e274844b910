/*
 * Implements the conversions, colour maths and build queries that scripts call as static
 * functions. Integers and identifiers travel as byte arrays in little-endian order, built and read
 * by shifting, so the result does not depend on the machine's byte order. Reading a malformed
 * array yields a fallback text, whereas parsing malformed text throws. Apart from the lazily
 * filled define set, the functions here keep no state between calls.
 */
#include "kestrune/integration/luahelper/lua_helper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <unicode/unistr.h>

#include "engine/core/screen.h"
#include "engine/math/mathf.h"

namespace Kestrune {
namespace {

// T only decides how the assembled 64 bits are read: eight FF bytes give "-1" for int64_t and
// "18446744073709551615" for uint64_t.
template <class T>
std::string IntegerToString(const std::optional<LuaHelper::Bytes>& bytes) {
    if (!bytes || bytes->size() != 8) return "0";
    uint64_t u = 0;
    // Runs from the last byte to the first, so byte 0 ends up lowest: 2C 01 followed by six zeros
    // gives 300.
    for (int i = 7; i >= 0; --i) u = (u << 8) | (*bytes)[i];
    return std::to_string(static_cast<T>(u));
}

template <class T>
LuaHelper::Bytes StringToInteger(std::string_view s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12x". Leading spaces and a plus sign fail too, as does a minus sign for the unsigned type;
    // overflow is reported through ec.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        throw std::invalid_argument(fmt::format("\"{}\" is not a {}-bit integer", s, 64));
    auto u = static_cast<uint64_t>(v);
    LuaHelper::Bytes out(8);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
    return out;
}

// All three results are fractions, with hue 0..1 for a full turn; v may exceed 1 for bright
// colours. Alpha is ignored.
void ToHsv(Engine::Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Grey has no hue, and dividing by d would fail, so hue is set to 0; s is already 0 here.
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r) h = (c.g - c.b) / d;
    else if (mx == c.g) h = 2 + (c.b - c.r) / d;
    else h = 4 + (c.r - c.g) / d;
    h /= 6;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to
    // about 0.917.
    if (h < 0) h += 1;
}

// Values above 1 are kept (high dynamic range).
Engine::Color FromHsv(float h, float s, float v) {
    if (s <= 0) return {v, v, v, 1};
    // Hue wraps, so 1 means the same as 0. For h = 0.5, s = 1, v = 1 this gives h6 = 3, sector 3,
    // and the result (0, 1, 1).
    float h6 = (h - std::floor(h)) * 6;
    // A tiny negative hue can round to exactly 6 after wrapping; the modulo brings it back to
    // sector 0.
    int sector = static_cast<int>(h6) % 6;
    float f = h6 - std::floor(h6);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

std::string Trimmed(std::string s) {
    // Zero bytes count as space, so the padding of fixed-size text fields is removed as well. The
    // unsigned parameter matters: isspace is undefined for negative char values.
    auto space = [](unsigned char c) { return std::isspace(c) != 0 || c == 0; };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::optional<std::set<std::string>> LuaHelper::defines_;

// Replaces the whole set when called again.
void LuaHelper::InitAppDefine() {
    defines_ = std::set<std::string>{"TW",          "RELEASE",       "KES_POST_PROCESSING", "KES_CONTENT_CATALOG",
                                     "KES_CONTENT_CATALOG_REMOTE", "KES_TWEEN", "KES_RICH_TEXT"};
}

const std::set<std::string>& LuaHelper::defines() {
    // Filled on first use, so callers need not run InitAppDefine first.
    if (!defines_) InitAppDefine();
    return *defines_;
}

bool LuaHelper::IfDefine(std::string_view define) { return defines().count(std::string(define)) != 0; }

IO::TextEncoding LuaHelper::GetEncoding(int codepage) {
    switch (codepage) {
        case 1200: return IO::TextEncoding::Utf16LE();
        case 20127: return IO::TextEncoding::Ascii();
        case 65001: return IO::TextEncoding::Utf8();
        case 1201: return IO::TextEncoding::Get("UTF-16BE");
        case 12000: return IO::TextEncoding::Get("UTF-32LE");
        case 28591: return IO::TextEncoding::Get("ISO-8859-1");
        // Other code pages are looked up by name, for example 1252 as "windows-1252".
        default: return IO::TextEncoding::Get(fmt::format("windows-{}", codepage));
    }
}

std::string LuaHelper::GetString(const IO::TextEncoding& encoding, const Bytes& bytes) {
    std::u16string units(bytes.size() + 1, u'\0');
    size_t n = encoding.Decode(bytes, units);
    // Decode returns the number of units it needs, which can exceed the buffer; in that case the
    // decoding is repeated with a buffer of exactly that size.
    if (n > units.size()) {
        units.assign(n, u'\0');
        encoding.Decode(bytes, units);
    }
    units.resize(n);
    return Trimmed(IO::Utf16ToUtf8(units));
}

LuaHelper::Bytes LuaHelper::StringToBytes(const IO::TextEncoding& encoding, std::string_view s) {
    std::u16string units;
    IO::Utf8ToUtf16(s, units);
    // Four bytes per UTF-16 unit is the first guess; a larger reported size leads to a second
    // pass, as in GetString.
    Bytes out(units.size() * 4);
    size_t n = encoding.Encode(units, out);
    if (n > out.size()) {
        out.assign(n, 0);
        encoding.Encode(units, out);
    }
    out.resize(n);
    return out;
}

LuaHelper::Bytes LuaHelper::FloatToBytes(float f) {
    uint32_t u = 0;
    // Copies the bit pattern without breaking aliasing rules: 1.0f is 0x3F800000 and becomes 00 00
    // 80 3F.
    std::memcpy(&u, &f, 4);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
}

std::string LuaHelper::Int64ToString(const std::optional<Bytes>& bytes) { return IntegerToString<int64_t>(bytes); }
std::string LuaHelper::UInt64ToString(const std::optional<Bytes>& bytes) { return IntegerToString<uint64_t>(bytes); }
LuaHelper::Bytes LuaHelper::StringToInt64(std::string_view s) { return StringToInteger<int64_t>(s); }
LuaHelper::Bytes LuaHelper::StringToUInt64(std::string_view s) { return StringToInteger<uint64_t>(s); }

std::string LuaHelper::GuidToString(const std::optional<Bytes>& bytes) {
    if (!bytes || bytes->size() != 16) return {};
    std::string out;
    for (int half = 0; half < 2; ++half) {
        uint64_t u = 0;
        // Each half is read from its highest byte down, so the text shows the bytes of a half in
        // reverse: 01 followed by seven zeros prints as 0000000000000001.
        for (int i = 7; i >= 0; --i) u = (u << 8) | (*bytes)[half * 8 + i];
        out += fmt::format("{:016X}", u);
    }
    return out;
}

LuaHelper::Bytes LuaHelper::StringToGuid(std::string_view s) {
    if (s.size() < 32) throw std::invalid_argument(fmt::format("\"{}\" is not a 32-digit identifier", s));
    Bytes out(16);
    for (int half = 0; half < 2; ++half) {
        // Characters after the first 32 are ignored. Each half must be hex digits throughout, so a
        // "0x" prefix or dashes are rejected.
        std::string_view digits = s.substr(half * 16, 16);
        uint64_t u = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), u, 16);
        if (ec != std::errc() || end != digits.data() + digits.size())
            throw std::invalid_argument(fmt::format("\"{}\" is not hexadecimal", digits));
        for (int i = 0; i < 8; ++i) out[half * 8 + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    return out;
}

std::string LuaHelper::ToLowerCase(std::string_view s) {
    std::string out;
    // Case mapping covers all of Unicode under ICU's default locale, and the result may differ in
    // length from the input.
    icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size()))).toLower().toUTF8String(out);
    return out;
}

std::string LuaHelper::ToUpperCase(std::string_view s) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size()))).toUpper().toUTF8String(out);
    return out;
}

float LuaHelper::SafeAreaScale(float screenWidth, float safeLeft, float safeWidth) {
    float right = screenWidth - (safeLeft + safeWidth);
    // The larger margin is taken off both sides to keep the content centred: width 2000, left 100
    // and safe width 1850 leave 50 on the right and give 0.9.
    return (screenWidth - 2 * std::max(safeLeft, right)) / screenWidth;
}

float LuaHelper::GetSafeAreaScale() {
    auto w = static_cast<float>(Engine::Screen::width());
    return SafeAreaScale(w, 0, w);
}

// Linear and not clamped: 5 from 0..10 to 100..200 gives 150, and 11 gives 210. a1 and a2 must
// differ.
float LuaHelper::Map(float s, float a1, float a2, float b1, float b2) { return (s - a1) * (b2 - b1) / (a2 - a1) + b1; }

Engine::Color LuaHelper::MixColor(Engine::Color brightest, Engine::Color darkest, float saturation, float brightness) {
    float bh, bs, bv, dh, ds, dv;
    ToHsv(brightest, bh, bs, bv);
    ToHsv(darkest, dh, ds, dv);
    // Hue follows brightness three times as strongly as saturation. With saturation 1 and
    // brightness 0 it moves a quarter of the way from darkest to brightest, while s comes from
    // brightest and v from darkest. The result has alpha 1.
    float h = dh + Engine::Mathf::Clamp01(0.25f * saturation + 0.75f * brightness) * (bh - dh);
    float s = ds + Engine::Mathf::Clamp01(saturation) * (bs - ds);
    float v = dv + Engine::Mathf::Clamp01(brightness) * (bv - dv);
    return FromHsv(h, s, v);
}

void LuaHelper::InvokeDelegate(const std::function<void()>& action) {
    if (!action) throw std::invalid_argument("InvokeDelegate: the callback is nil");
    action();
}

}  // namespace Kestrune
