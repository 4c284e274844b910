#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine::Strings {

// Raised for a malformed format string, an argument index out of range or a format specifier
// that does not fit the argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of Format: an integer (with its width), a float or double, a text or a bool.
class FormatArg {
public:
    enum class Kind { Int32, UInt32, Int64, UInt64, Float, Double, String, Bool };

    FormatArg(bool value) : kind_(Kind::Bool), u_(value ? 1 : 0) {}
    FormatArg(char value) : kind_(Kind::String), text_(1, value) {}
    template <class T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                               int> = 0>
    FormatArg(T value) : bytes_(static_cast<int>(sizeof(T))) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
            i_ = static_cast<std::int64_t>(value);
        } else {
            kind_ = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
            u_ = static_cast<std::uint64_t>(value);
        }
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E value) : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
    FormatArg(float value) : kind_(Kind::Float), d_(value) {}
    FormatArg(double value) : kind_(Kind::Double), d_(value) {}
    FormatArg(const char* value) : kind_(Kind::String), text_(value ? value : "") {}
    FormatArg(std::string_view value) : kind_(Kind::String), text_(value) {}
    FormatArg(const std::string& value) : kind_(Kind::String), text_(value) {}

    Kind kind() const { return kind_; }
    std::int64_t AsInt64() const { return i_; }
    std::uint64_t AsUInt64() const { return u_; }
    double AsDouble() const { return d_; }
    const std::string& AsString() const { return text_; }
    bool AsBool() const { return u_ != 0; }
    // Width in bytes of an integer argument (its hexadecimal form of a negative value uses it).
    int IntegerBytes() const { return bytes_; }

private:
    Kind kind_ = Kind::Int32;
    int bytes_ = 4;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0.0;
    std::string text_;
};

// Renders one value with a format specifier ("", "00000", "0.00", "X16", "D5", "N2", "F2", "P",
// "G", "E", "R"). Texts and bools ignore the specifier; bools read "True" / "False".
std::string FormatValue(const FormatArg& value, std::string_view specifier = {});

// Composite formatting: "{index[,alignment][:specifier]}" items, "{{" and "}}" escapes.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

// Format("Audio_{0:00000}", 12) == "Audio_00012".
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(format, std::span<const FormatArg>(list.data(), list.size()));
}

}  // namespace Engine::Strings
