/*
 * Turns command and message records into hub frames and back. Encoding gathers everything before
 * the payload in a small fixed head, which also validates the payload size, and then hands head
 * and payload to the output. Decoding walks a cursor over the header byte, the optional sequential
 * number and, for commands, the code byte, then lets MessageFraming locate the payload. The
 * caller's buffer is advanced as the last step, so a caller can retry with it once more bytes have
 * arrived.
 */
#include "kestrune/network/tidewire/codecs.h"

#include <algorithm>
#include <array>
#include <memory>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/async/memory_buffer_writer.h"
#include "kestrune/network/tidewire/message_framing.h"

namespace Tidewire::Protocol {

using Internal::MemoryBufferWriter;
using Internal::MessageFraming;
using Internal::ProtocolUtils;
using Kestrune::Network::Async::ByteArrayPool;
using Kestrune::Network::Async::ByteSequence;
using Kestrune::Network::Async::IBufferWriter;
using Kestrune::Network::Async::PooledArray;

namespace {

// The frame before its payload (header, sequential number, code, length prefix), checked
// before anything is written.
struct FrameHead {
    // Eight bytes fit the largest head exactly: header 1, sequential number 2, command code 1,
    // length prefix 4. Byte does no bounds check, so a new head field needs a larger array.
    std::array<std::uint8_t, 8> bytes{};
    std::size_t size = 0;
    std::span<const std::uint8_t> payload;

    void Byte(std::uint8_t value) { bytes[size++] = value; }
    // High byte first, as the decoders expect: 258 is written as 01 02.
    void Sequential(std::uint16_t sequential) {
        Byte(static_cast<std::uint8_t>(sequential >> 8));
        Byte(static_cast<std::uint8_t>(sequential & 0xFF));
    }
    // Must be the last call on the head, since the payload follows the prefix directly. It keeps
    // only a view of the record's data, so the record has to stay alive until WriteFrame is done.
    template <class Record>
    void Payload(const Record& record) {
        std::uint32_t length = 0;
        // A null view or a size below 1 counts as no payload: the prefix is then the single byte
        // 0.
        if (record.rawdata.data() != nullptr && record.rawdatasize >= 1) {
            auto n = static_cast<std::size_t>(record.rawdatasize);
            // Only a size larger than the view is rejected; a smaller one is normal, because a
            // rented array may be longer than its payload.
            if (n > record.rawdata.size()) throw Kestrune::Network::ArgumentOutOfRangeError("rawdatasize exceeds the length of rawdata");
            length = static_cast<std::uint32_t>(n);
            payload = record.rawdata.first(n);
        }
        std::array<std::uint8_t, 4> prefix;
        std::size_t used = MessageFraming::WriteLengthPrefix(std::span<std::uint8_t, 4>(prefix), length);
        for (std::size_t i = 0; i < used; ++i) Byte(prefix[i]);
    }
};

// Writes the frame into one span of `output` when it gives one that large (a pipe does), else
// assembles it in the thread's buffer writer first, so that the output gets it in one piece.
void WriteFrame(IBufferWriter& output, const FrameHead& head) {
    std::size_t total = head.size + head.payload.size();
    auto span = output.GetSpan(total);
    // The size is checked again because an output may hand out less than was asked for. A
    // MessageOne frame with 200 payload bytes needs 1 + 2 + 200 = 203.
    if (span.size() >= total) {
        std::copy_n(head.bytes.data(), head.size, span.data());
        Kestrune::Network::Async::CopyBytes(head.payload, span.data() + head.size);
        output.Advance(total);
        return;
    }
    auto writer = MemoryBufferWriter::Get();
    writer->Write(std::span<const std::uint8_t>(head.bytes.data(), head.size));
    writer->Write(head.payload);
    writer->CopyTo(output);
    MemoryBufferWriter::Return(std::move(writer));
}

// Copies `payload` into a rented array; no array for an empty payload. In place, a payload in one
// segment is viewed where it lies.
template <class Record>
void TakePayload(Record& record, const ByteSequence& payload, bool inPlace = false) {
    // The record keeps its defaults here, size 0 and a null view, which encode as an empty payload
    // again.
    if (payload.Length() < 1) return;
    // Nothing is rented on this path, so the record does not keep the bytes alive.
    if (inPlace && payload.IsSingleSegment()) {
        record.rawdatasize = static_cast<std::int32_t>(payload.Length());
        record.rawdata = payload.FirstSpan();
        return;
    }
    record.rented = ByteArrayPool::Shared().Rent(payload.Length());
    payload.CopyTo(record.rented.span());
    record.rawdatasize = static_cast<std::int32_t>(payload.Length());
    record.rawdata = record.rented.span();
}

}  // namespace

bool KesCommandEncoder::Encode(IBufferWriter& output, const TdwCommand& command) {
    FrameHead head;
    head.Byte(FrameType::Cast(command.header));
    // Other headers drop the sequential number, even when the record has one. MessageTwo gets none
    // in a command either, which matches the command decoder.
    if (command.header == EFrameType::CommandTwo) head.Sequential(command.sequential);
    head.Byte(command.code);
    head.Payload(command);
    WriteFrame(output, head);
    return true;
}

bool TdwMessageEncoder::Encode(IBufferWriter& output, const TdwMessage& message) {
    FrameHead head;
    head.Byte(FrameType::Cast(message.header));
    if (message.header == EFrameType::MessageTwo) head.Sequential(message.sequential);
    head.Payload(message);
    WriteFrame(output, head);
    return true;
}

bool TdwCommandDecoder::Decode(ByteSequence& buffer, TdwCommand& command) {
    // Clears what an earlier decode left. The fields are filled as parsing proceeds, so after a
    // false return the record may be partly set and must not be used.
    command = TdwCommand();
    if (buffer.Empty()) return false;
    std::uint8_t h = buffer.FirstSpan()[0];
    std::size_t c = 1;
    if (h < 2) {
        command.header = static_cast<EFrameType>(h);
    } else if (h == 2) {
        command.header = EFrameType::CommandTwo;
        if (buffer.Length() < 3) return false;
        // Bytes 01 02 give 1 * 256 + 2 = 258. GetByte is used because the two bytes may lie in
        // different segments.
        command.sequential = static_cast<std::uint16_t>(ProtocolUtils::GetByte(buffer, 1) * 256 + ProtocolUtils::GetByte(buffer, 2));
        c = 3;
    } else if (h == 3) {
        command.header = EFrameType::MessageTwo;
    } else {
        command.header = EFrameType::Error;
    }
    if (buffer.Length() <= c) return false;
    command.code = ProtocolUtils::GetByte(buffer, c);
    c += 1;
    ByteSequence payload;
    std::size_t readLen;
    // For 00 02 03 AA BB CC the header is 0 and the code 2, so c is 2; the prefix and three
    // payload bytes make readLen 4, and the buffer moves on by 6.
    if (!MessageFraming::TryDecodeMessage(buffer.Slice(c), payload, readLen)) return false;
    TakePayload(command, payload);
    buffer = buffer.Slice(c + readLen);
    return true;
}

namespace {

// Shared by both message decoders. Here header 3 carries the sequential number and header 2 does
// not, the reverse of the command decoder.
bool DecodeMessage(ByteSequence& buffer, TdwMessage& message, bool inPlace) {
    message = TdwMessage();
    if (buffer.Empty()) return false;
    std::uint8_t h = buffer.FirstSpan()[0];
    std::size_t c = 1;
    if (h < 3) {
        message.header = static_cast<EFrameType>(h);
    } else if (h == 3) {
        message.header = EFrameType::MessageTwo;
        if (buffer.Length() < 3) return false;
        message.sequential = static_cast<std::uint16_t>(ProtocolUtils::GetByte(buffer, 1) * 256 + ProtocolUtils::GetByte(buffer, 2));
        c = 3;
    } else {
        message.header = EFrameType::Error;
    }
    ByteSequence payload;
    std::size_t readLen;
    // No length check is needed before this call: a frame cut off right after its head leaves an
    // empty slice, which counts as incomplete.
    if (!MessageFraming::TryDecodeMessage(buffer.Slice(c), payload, readLen)) return false;
    TakePayload(message, payload, inPlace);
    buffer = buffer.Slice(c + readLen);
    return true;
}

}  // namespace

bool TdwMessageDecoder::Decode(ByteSequence& buffer, TdwMessage& message) { return DecodeMessage(buffer, message, false); }

bool TdwMessageDecoder::DecodeInPlace(ByteSequence& buffer, TdwMessage& message) { return DecodeMessage(buffer, message, true); }

}  // namespace Tidewire::Protocol
