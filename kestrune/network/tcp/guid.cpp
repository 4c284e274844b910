/*
 * Makes random identifiers from one shared generator, and turns them into text or tests them for
 * all zeros.
 */
#include "kestrune/network/tcp/guid.h"

#include <mutex>
#include <random>

namespace Kestrune::Foundation {

Guid Guid::NewGuid() {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    Guid guid;
    // The engine's state is shared by all threads, so both draws happen under the lock.
    std::lock_guard lock(mutex);
    for (int i = 0; i < 2; ++i) {
        auto v = engine();
        for (int b = 0; b < 8; ++b) guid.bytes[i * 8 + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    // Sets the version 4 and variant bits: 0xB7 becomes 0x47 here and 0xFF becomes 0xBF below, so
    // a new identifier is not empty.
    guid.bytes[6] = static_cast<std::uint8_t>((guid.bytes[6] & 0x0F) | 0x40);
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3F) | 0x80);
    return guid;
}

std::string Guid::ToString() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(hex[bytes[i] >> 4]);
        text.push_back(hex[bytes[i] & 0xF]);
    }
    return text;
}

bool Guid::IsEmpty() const noexcept {
    for (auto b : bytes)
        if (b) return false;
    return true;
}

}  // namespace Kestrune::Foundation
