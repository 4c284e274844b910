#pragma once
// Encoders and decoders of hub frames. An encode checks the frame first and gives it to `output`
// in one piece, so a failing encode writes nothing. A decode that returns false (frame
// incomplete) leaves `buffer` unchanged; on true `buffer` starts right after the frame and the
// record owns its payload, rented from the shared pool. A decode in place views a payload that
// lies in one segment of `buffer` instead (valid as long as the buffer's memory), and rents only
// for one split over segments.
#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_sequence.h"
#include "kestrune/network/tidewire/tdw_records.h"

namespace Tidewire::Protocol {

struct KesCommandEncoder {
    static bool Encode(Kestrune::Network::Async::IBufferWriter& output, const TdwCommand& command);
};

struct TdwMessageEncoder {
    static bool Encode(Kestrune::Network::Async::IBufferWriter& output, const TdwMessage& message);
};

struct TdwCommandDecoder {
    static bool Decode(Kestrune::Network::Async::ByteSequence& buffer, TdwCommand& command);
};

struct TdwMessageDecoder {
    // `buffer` must not be empty.
    static bool Decode(Kestrune::Network::Async::ByteSequence& buffer, TdwMessage& message);
    static bool DecodeInPlace(Kestrune::Network::Async::ByteSequence& buffer, TdwMessage& message);
};

}  // namespace Tidewire::Protocol
