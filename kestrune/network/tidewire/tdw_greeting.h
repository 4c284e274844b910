#pragma once
// The 64-byte greeting block the client sends before any hub frame: Signature F0, Identifier
// (8 bytes little-endian), Version_Major, Version_Minor, Security_mechanism, As_Server, then zeros.
#include <array>
#include <cstdint>

#include "kestrune/network/async/buffer_writer.h"

namespace Tidewire::Protocol {

class TdwGreeting {
public:
    static constexpr std::size_t Size = 64;

    TdwGreeting() { UpdateGreetBin(); }

    void UpdateGreetBin();
    void Encode(Kestrune::Network::Async::IBufferWriter& writer) const { writer.Write(greetbin); }
    const std::array<std::uint8_t, Size>& Bytes() const noexcept { return greetbin; }

    const std::uint8_t Signature = 0xF0;
    const std::int64_t Identifier = 0;
    const std::uint8_t Version_Major = 0;
    const std::uint8_t Version_Minor = 0;
    const std::uint8_t Security_mechanism = 0;
    const std::uint8_t As_Server = 0;

private:
    std::array<std::uint8_t, Size> greetbin{};
};

}  // namespace Tidewire::Protocol
