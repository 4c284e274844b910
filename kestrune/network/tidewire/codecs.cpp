#include "kestrune/network/tidewire/codecs.h"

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

// Hands the thread's writer back on every path.
struct WriterLease {
    std::unique_ptr<MemoryBufferWriter> writer = MemoryBufferWriter::Get();
    ~WriterLease() { MemoryBufferWriter::Return(std::move(writer)); }
};

template <class Record>
void WritePayload(MemoryBufferWriter& writer, const Record& record) {
    if (record.rawdata.data() != nullptr && record.rawdatasize >= 1) {
        auto size = static_cast<std::size_t>(record.rawdatasize);
        if (size > record.rawdata.size())
            throw Kestrune::Network::ArgumentOutOfRangeError("rawdatasize exceeds the length of rawdata");
        MessageFraming::WriteLengthPrefix(writer, static_cast<std::uint32_t>(size));
        writer.Write(record.rawdata.first(size));
    } else {
        MessageFraming::WriteLengthPrefix(writer, 0);
    }
}

void WriteSequential(MemoryBufferWriter& writer, std::uint16_t sequential) {
    writer.WriteByte(static_cast<std::uint8_t>(sequential >> 8));
    writer.WriteByte(static_cast<std::uint8_t>(sequential & 0xFF));
}

// Copies `payload` into a rented array; no array for an empty payload.
template <class Record>
void TakePayload(Record& record, const ByteSequence& payload) {
    if (payload.Length() < 1) return;
    record.rented = ByteArrayPool::Shared().Rent(payload.Length());
    payload.CopyTo(record.rented.span());
    record.rawdatasize = static_cast<std::int32_t>(payload.Length());
    record.rawdata = record.rented.span();
}

}  // namespace

bool KesCommandEncoder::Encode(IBufferWriter& output, const TdwCommand& command) {
    WriterLease lease;
    auto& writer = *lease.writer;
    std::uint8_t header = FrameType::Cast(command.header);
    writer.WriteByte(header);
    if (command.header == EFrameType::CommandTwo) WriteSequential(writer, command.sequential);
    writer.WriteByte(command.code);
    WritePayload(writer, command);
    writer.CopyTo(output);
    return true;
}

bool TdwMessageEncoder::Encode(IBufferWriter& output, const TdwMessage& message) {
    WriterLease lease;
    auto& writer = *lease.writer;
    writer.WriteByte(FrameType::Cast(message.header));
    if (message.header == EFrameType::MessageTwo) WriteSequential(writer, message.sequential);
    WritePayload(writer, message);
    writer.CopyTo(output);
    return true;
}

bool TdwCommandDecoder::Decode(ByteSequence& buffer, TdwCommand& command) {
    command = TdwCommand();
    if (buffer.Empty()) return false;
    std::uint8_t h = buffer.FirstSpan()[0];
    std::size_t c = 1;
    if (h < 2) {
        command.header = static_cast<EFrameType>(h);
    } else if (h == 2) {
        command.header = EFrameType::CommandTwo;
        if (buffer.Length() < 3) return false;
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
    if (!MessageFraming::TryDecodeMessage(buffer.Slice(c), payload, readLen)) return false;
    TakePayload(command, payload);
    buffer = buffer.Slice(c + readLen);
    return true;
}

bool TdwMessageDecoder::Decode(ByteSequence& buffer, TdwMessage& message) {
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
    if (!MessageFraming::TryDecodeMessage(buffer.Slice(c), payload, readLen)) return false;
    TakePayload(message, payload);
    buffer = buffer.Slice(c + readLen);
    return true;
}

}  // namespace Tidewire::Protocol
