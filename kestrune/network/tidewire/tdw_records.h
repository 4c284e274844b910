#pragma once
// The two hub frame records. `rawdata` views the payload (none when its data() is null); after a
// decode it views the whole rented array held in `rented`, which may be longer than
// `rawdatasize`. Records own their rented array, so they move but do not copy.
#include <cstdint>
#include <span>

#include "kestrune/network/async/byte_array_pool.h"
#include "kestrune/network/tidewire/frame_type.h"

namespace Tidewire::Protocol {

struct TdwCommand {
    EFrameType header = EFrameType::CommandOne;
    std::uint16_t sequential = 0;
    std::uint8_t code = 0;
    std::int32_t rawdatasize = 0;
    std::span<const std::uint8_t> rawdata;
    Kestrune::Network::Async::PooledArray rented;

    TdwCommand() = default;
    TdwCommand(EFrameType h, std::uint8_t c) : header(h), code(c) {}
    TdwCommand(TdwCommand&&) noexcept = default;
    TdwCommand& operator=(TdwCommand&&) noexcept = default;
};

struct TdwMessage {
    // The method id under which every received message is dispatched; never on the wire.
    static constexpr std::uint32_t METHOD_ID = 10001;

    EFrameType header = EFrameType::MessageOne;
    std::uint16_t sequential = 0;
    std::int32_t rawdatasize = 0;
    std::span<const std::uint8_t> rawdata;
    Kestrune::Network::Async::PooledArray rented;

    TdwMessage() = default;
    // A message over `payload` (not copied; it must outlive the send).
    TdwMessage(EFrameType h, std::span<const std::uint8_t> payload, std::uint16_t seq = 0)
        : header(h), sequential(seq), rawdatasize(static_cast<std::int32_t>(payload.size())), rawdata(payload) {}
    TdwMessage(TdwMessage&&) noexcept = default;
    TdwMessage& operator=(TdwMessage&&) noexcept = default;
};

}  // namespace Tidewire::Protocol
