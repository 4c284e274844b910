#pragma once
// FixedString64: UTF-8 text of at most 61 bytes held inline (64 bytes with its length and a
// terminator), so it can live in value components. Text that does not fit is refused, never cut.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine::Entities {

class FixedString64 {
public:
    static constexpr size_t kCapacity = 61;

    FixedString64() = default;
    // Throws std::length_error when `text` is longer than 61 bytes.
    explicit FixedString64(std::string_view text) {
        if (!TryAssign(text))
            throw std::length_error("text of " + std::to_string(text.size()) +
                                    " bytes does not fit a 61-byte fixed string");
    }
    // False (and unchanged) when `text` does not fit.
    bool TryAssign(std::string_view text) {
        if (text.size() > kCapacity) return false;
        std::memcpy(bytes_, text.data(), text.size());
        bytes_[text.size()] = 0;
        length_ = static_cast<uint16_t>(text.size());
        return true;
    }
    static bool Fits(std::string_view text) { return text.size() <= kCapacity; }

    std::string_view view() const { return {bytes_, length_}; }
    std::string ToString() const { return std::string(view()); }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }

    bool operator==(const FixedString64& o) const { return view() == o.view(); }
    bool operator==(std::string_view o) const { return view() == o; }

private:
    uint16_t length_ = 0;
    char bytes_[kCapacity + 1] = {};
};

static_assert(sizeof(FixedString64) == 64);

}  // namespace Engine::Entities

template <>
struct std::hash<Engine::Entities::FixedString64> {
    size_t operator()(const Engine::Entities::FixedString64& s) const noexcept {
        return std::hash<std::string_view>()(s.view());
    }
};
