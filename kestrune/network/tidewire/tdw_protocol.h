#pragma once
// The codec facade one connection uses to read and write frames.
#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_sequence.h"
#include "kestrune/network/tidewire/codecs.h"
#include "kestrune/network/tidewire/tdw_greeting.h"

namespace Tidewire::Protocol {

class TdwProtocol {
public:
    void WriteGreeting(Kestrune::Network::Async::IBufferWriter& output) const;
    static bool WriteMessage(Kestrune::Network::Async::IBufferWriter& output, const TdwMessage& message) {
        return TdwMessageEncoder::Encode(output, message);
    }
    static bool WriteCommand(Kestrune::Network::Async::IBufferWriter& output, const TdwCommand& command) {
        return KesCommandEncoder::Encode(output, command);
    }
    // The first byte cast to a frame type. `buffer` must not be empty.
    static bool TryPeekHeader(const Kestrune::Network::Async::ByteSequence& buffer, EFrameType& header) {
        header = FrameType::Cast(buffer.FirstSpan()[0]);
        return true;
    }
    static bool TryParseMessage(Kestrune::Network::Async::ByteSequence& buffer, TdwMessage& message) {
        return TdwMessageDecoder::Decode(buffer, message);
    }
    // The message's payload views `buffer` where it can (see TdwMessageDecoder::DecodeInPlace).
    static bool TryParseMessageInPlace(Kestrune::Network::Async::ByteSequence& buffer, TdwMessage& message) {
        return TdwMessageDecoder::DecodeInPlace(buffer, message);
    }
    static bool TryParseCommand(Kestrune::Network::Async::ByteSequence& buffer, TdwCommand& command) {
        return TdwCommandDecoder::Decode(buffer, command);
    }

    TdwGreeting greeting;
};

}  // namespace Tidewire::Protocol
