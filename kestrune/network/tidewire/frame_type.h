#pragma once
// Hub frame types and command codes.
#include <cstdint>

namespace Tidewire::Protocol {

enum class EFrameType : std::uint8_t {
    CommandOne = 0,  // command without sequential number
    MessageOne = 1,  // message without sequential number
    CommandTwo = 2,  // command with a 2-byte sequential number
    MessageTwo = 3,  // message with a 2-byte sequential number
    Error = 255,     // any header byte that is not 0 to 3
};

enum class CommandCode : std::uint8_t { None = 0, Ready = 1, Ping = 2, Pong = 3, Error = 255 };

struct FrameType {
    static constexpr EFrameType Cast(std::uint8_t value) noexcept {
        return value <= 3 ? static_cast<EFrameType>(value) : EFrameType::Error;
    }
    static constexpr std::uint8_t Cast(EFrameType value) noexcept {
        auto raw = static_cast<std::uint8_t>(value);
        return raw <= 3 ? raw : 255;
    }
};

}  // namespace Tidewire::Protocol
