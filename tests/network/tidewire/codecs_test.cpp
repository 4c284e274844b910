/*
 * Pins down the wire format of Tidewire frames byte by byte and checks that encoders and decoders
 * agree on it. A shared table pairs each frame with the bytes expected before its payload, and the
 * encoding, splitting and truncation tests all run over it. Decoders take a sequence that may be
 * spread over several segments, advance it past a complete frame and leave it alone otherwise. The
 * other tests cover the length prefix limits, unusual header and code values, and the greeting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/tidewire/codecs.h"
#include "kestrune/network/tidewire/command_factory.h"
#include "kestrune/network/tidewire/message_framing.h"
#include "kestrune/network/tidewire/tdw_protocol.h"
#include "tests/network/tidewire/frame_bytes.h"

namespace Tidewire::Tests {
namespace {

using Internal::MessageFraming;
using Kestrune::Network::Async::ByteSequence;
using Protocol::CommandCode;
using Protocol::CommandFactory;
using Protocol::EFrameType;
using Protocol::TdwCommand;
using Protocol::TdwMessage;

// Values go 1, 8, 15 and so on, wrapping at 256. Neighbouring bytes always differ, so a shifted or
// repeated byte shows up in a comparison.
Bytes Payload(std::size_t n) {
    Bytes p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return p;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes EncodeCommand(const TdwCommand& c) {
    VectorWriter w;
    Protocol::KesCommandEncoder::Encode(w, c);
    return w.bytes;
}

Bytes EncodeMessage(const TdwMessage& m) {
    VectorWriter w;
    Protocol::TdwMessageEncoder::Encode(w, m);
    return w.bytes;
}

TdwCommand Command(EFrameType header, std::uint8_t code, std::uint16_t seq = 0) {
    TdwCommand c(header, code);
    c.sequential = seq;
    return c;
}

// code matters for commands only. sequential reaches the wire only with the "Two" headers, as two
// bytes with the high one first.
struct FrameCase {
    const char* name;
    bool command;
    EFrameType header;
    std::uint16_t sequential;
    std::uint8_t code;
    std::size_t payload;
    Bytes prefix;  // expected bytes before the payload
};

// The prefix is the header, the sequential number for the "Two" types, the code for commands, and
// then the payload length in groups of seven bits, lowest first, with the high bit set while more
// follow. For 200 = 1 * 128 + 72 that gives 0x48 + 0x80 = 0xC8, then 0x01. For 300 = 2 * 128 + 44
// it gives 0xAC, then 0x02.
const std::vector<FrameCase>& FrameTable() {
    static const std::vector<FrameCase> table = {
        {"pong", true, EFrameType::CommandOne, 0, 3, 0, {0x00, 0x03, 0x00}},
        {"ready", true, EFrameType::CommandOne, 0, 1, 0, {0x00, 0x01, 0x00}},
        {"ping", true, EFrameType::CommandOne, 0, 2, 0, {0x00, 0x02, 0x00}},
        {"ping_two", true, EFrameType::CommandTwo, 0x1234, 2, 0, {0x02, 0x12, 0x34, 0x02, 0x00}},
        {"message_3", false, EFrameType::MessageOne, 0, 0, 3, {0x01, 0x03}},
        {"message_200", false, EFrameType::MessageOne, 0, 0, 200, {0x01, 0xC8, 0x01}},
        {"message_two_300", false, EFrameType::MessageTwo, 7, 0, 300, {0x03, 0x00, 0x07, 0xAC, 0x02}},
        {"message_empty", false, EFrameType::MessageOne, 0, 0, 0, {0x01, 0x00}},
    };
    return table;
}

// A command needs its size set beside its data, because the encoders go by rawdatasize and not by
// the length of the array.
Bytes Encode(const FrameCase& c, const Bytes& payload) {
    if (c.command) {
        auto cmd = Command(c.header, c.code, c.sequential);
        cmd.rawdata = payload;
        cmd.rawdatasize = static_cast<std::int32_t>(payload.size());
        return EncodeCommand(cmd);
    }
    return EncodeMessage(TdwMessage(c.header, payload, c.sequential));
}

TEST(HubCodecs, FrameTableByteForByte) {
    for (const auto& c : FrameTable()) {
        SCOPED_TRACE(c.name);
        auto payload = c.payload == 3 ? Bytes{0xAA, 0xBB, 0xCC} : Payload(c.payload);
        EXPECT_EQ(Encode(c, payload), Concat(c.prefix, payload));
    }
    EXPECT_EQ(EncodeCommand(CommandFactory::Get(CommandCode::Pong)), (Bytes{0x00, 0x03, 0x00}));
}

// An output that cannot give the whole frame in one span gets the same bytes.
TEST(HubCodecs, ShortSpansGetTheSameBytes) {
    for (const auto& c : FrameTable()) {
        SCOPED_TRACE(c.name);
        auto payload = Payload(c.payload);
        // With a span size of 3, even the five-byte prefix of ping_two can't be written in one
        // piece.
        ChunkWriter out(3);
        TdwMessage message(c.header, payload, c.sequential);
        auto command = Command(c.header, c.code, c.sequential);
        command.rawdata = payload;
        command.rawdatasize = static_cast<std::int32_t>(payload.size());
        if (c.command) Protocol::KesCommandEncoder::Encode(out, command);
        else Protocol::TdwMessageEncoder::Encode(out, message);
        EXPECT_EQ(out.bytes, Concat(c.prefix, payload));
    }
}

// Every frame of the table, split at every byte position over 1 to 4 segments, decodes the same.
TEST(HubCodecs, EverySplitDecodesTheSame) {
    for (const auto& c : FrameTable()) {
        SCOPED_TRACE(c.name);
        auto payload = Payload(c.payload);
        auto bytes = Concat(Encode(c, payload), Bytes{0x01, 0x00});  // a following frame stays
        std::size_t n = bytes.size();
        // The first set is empty, which is the unsplit frame in a single segment.
        std::vector<std::vector<std::size_t>> cutSets = {{}};
        for (std::size_t a = 1; a < n; ++a) {
            cutSets.push_back({a});
            // Short inputs get every combination of up to three cuts. Above 40 bytes the second
            // and third cut move in steps of 13 and 29 to keep the number of combinations down,
            // while the first still visits every position.
            for (std::size_t b = a + 1; b < n; b += (n > 40 ? 13 : 1)) {
                cutSets.push_back({a, b});
                for (std::size_t d = b + 1; d < n; d += (n > 40 ? 29 : 1)) cutSets.push_back({a, b, d});
            }
        }
        for (const auto& cuts : cutSets) {
            Segmented seg(bytes, cuts);
            auto buffer = seg.Sequence();
            if (c.command) {
                TdwCommand out;
                ASSERT_TRUE(Protocol::TdwCommandDecoder::Decode(buffer, out));
                EXPECT_EQ(out.header, c.header);
                EXPECT_EQ(out.sequential, c.sequential);
                EXPECT_EQ(out.code, c.code);
                ASSERT_EQ(out.rawdatasize, 0);
            } else {
                // In place, a payload within one segment is viewed there, a split one is copied.
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(inPlace ? "in place" : "copied");
                    // Decoding advances the sequence it is given, so each of the two modes starts
                    // from a fresh one.
                    auto from = seg.Sequence();
                    TdwMessage out;
                    ASSERT_TRUE(inPlace ? Protocol::TdwMessageDecoder::DecodeInPlace(from, out)
                                        : Protocol::TdwMessageDecoder::Decode(from, out));
                    EXPECT_EQ(out.header, c.header);
                    EXPECT_EQ(out.sequential, c.sequential);
                    ASSERT_EQ(static_cast<std::size_t>(out.rawdatasize), payload.size());
                    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), out.rawdata.begin()));
                    // An empty payload is a null view, not a pointer to an empty buffer.
                    EXPECT_EQ(out.rawdata.data() == nullptr, payload.empty());
                    std::size_t at = c.prefix.size();
                    // Only a cut strictly inside the payload splits it. For message_3 the payload
                    // starts at 2 and ends before 5, so cuts at 3 and 4 split it, while cuts at 2
                    // and 5 fall on its edges.
                    bool oneSegment = std::none_of(cuts.begin(), cuts.end(),
                                                   [&](std::size_t cut) { return cut > at && cut < at + payload.size(); });
                    bool viewed = inPlace && oneSegment && !payload.empty();
                    // A buffer is rented exactly when bytes had to be copied, so neither a view
                    // nor an empty payload has one.
                    EXPECT_EQ(out.rented.empty(), viewed || payload.empty());
                    // The view points into the input itself, so a message decoded in place is
                    // valid only as long as the received bytes are.
                    if (viewed) EXPECT_EQ(out.rawdata.data(), bytes.data() + at);
                    ASSERT_EQ(from.Length(), 2u);
                    // Hands the remainder over to the checks below, which are shared with the
                    // command branch.
                    buffer = from;
                }
            }
            // Exactly the two bytes of the following frame are left, so the decoder neither
            // stopped short nor read on.
            ASSERT_EQ(buffer.Length(), 2u);
            EXPECT_EQ(buffer.FirstSpan()[0], 0x01);
        }
    }
}

// Every proper prefix of every frame is incomplete and leaves the buffer as it was.
TEST(HubCodecs, IncompleteInputLeavesBufferUntouched) {
    for (const auto& c : FrameTable()) {
        SCOPED_TRACE(c.name);
        auto bytes = Encode(c, Payload(c.payload));
        for (std::size_t len = 0; len < bytes.size(); ++len) {
            Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(len));
            ByteSequence buffer{Kestrune::Network::Async::ByteSpan(part)};
            bool ok;
            if (c.command) {
                TdwCommand out;
                ok = Protocol::TdwCommandDecoder::Decode(buffer, out);
            } else {
                TdwMessage out;
                // The message decoder is not called with an empty buffer here. Zero length counts
                // as incomplete without asking it, whereas the command decoder is tried with it.
                ok = len > 0 && Protocol::TdwMessageDecoder::Decode(buffer, out);
            }
            EXPECT_FALSE(ok) << "length " << len;
            // A caller can keep the sequence, append what arrives later and decode again from the
            // same start.
            EXPECT_EQ(buffer.Length(), len);
        }
    }
}

TEST(HubCodecs, LengthPrefixBoundaries) {
    struct Case {
        std::uint32_t length;
        Bytes bytes;
    };
    // Values sit on either side of each step in size: 127 still fits in seven bits and 128 needs a
    // second byte, just as 16383 and 16384 separate two bytes from three. Four bytes carry 4 * 7 =
    // 28 bits, so the largest length is 268435455.
    const Case cases[] = {{0, {0x00}},
                          {127, {0x7F}},
                          {128, {0x80, 0x01}},
                          {16383, {0xFF, 0x7F}},
                          {16384, {0x80, 0x80, 0x01}},
                          {268435455, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& c : cases) {
        VectorWriter w;
        MessageFraming::WriteLengthPrefix(w, c.length);
        EXPECT_EQ(w.bytes, c.bytes) << c.length;
        std::uint32_t length;
        std::size_t size;
        ByteSequence seq{Kestrune::Network::Async::ByteSpan(c.bytes)};
        ASSERT_TRUE(MessageFraming::TryReadLength(seq, length, size));
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(size, c.bytes.size());
    }
    VectorWriter w;
    // One more would need a 29th bit. The check comes before any output, so a refused length
    // leaves no half-written frame behind.
    EXPECT_THROW(MessageFraming::WriteLengthPrefix(w, 268435456), Kestrune::Network::ArgumentOutOfRangeError);
    EXPECT_TRUE(w.bytes.empty());

    // A fourth byte always ends the prefix.
    Bytes four{0xFF, 0xFF, 0xFF, 0xFF};
    std::uint32_t length;
    std::size_t size;
    ASSERT_TRUE(MessageFraming::TryReadLength(ByteSequence(Kestrune::Network::Async::ByteSpan(four)), length, size));
    // The high bit of the fourth byte is dropped instead of asking for a fifth, which leaves 28
    // one bits.
    EXPECT_EQ(length, 268435455u);
    EXPECT_EQ(size, 4u);
}

TEST(HubCodecs, EncoderRules) {
    // A code the factory doesn't know, such as 9, becomes 255 in the command itself, so the
    // encoder merely writes what it finds.
    EXPECT_EQ(EncodeCommand(CommandFactory::Get(9)), (Bytes{0x00, 0xFF, 0x00}));
    EXPECT_EQ(CommandFactory::Get(9).code, 255);

    Bytes ten = Payload(10);
    TdwMessage four(EFrameType::MessageOne, ten);
    // rawdatasize decides how much is sent: 4 of the 10 bytes here, and none at all when it is 0.
    four.rawdatasize = 4;
    EXPECT_EQ(EncodeMessage(four), Concat({0x01, 0x04}, Bytes(ten.begin(), ten.begin() + 4)));

    TdwMessage noData;
    EXPECT_EQ(EncodeMessage(noData), (Bytes{0x01, 0x00}));
    TdwMessage zero(EFrameType::MessageOne, ten);
    zero.rawdatasize = 0;
    EXPECT_EQ(EncodeMessage(zero), (Bytes{0x01, 0x00}));

    TdwMessage nine;
    // A header value outside the enum goes out as 0xFF.
    nine.header = static_cast<EFrameType>(9);
    EXPECT_EQ(EncodeMessage(nine), (Bytes{0xFF, 0x00}));
    // Only the encoder's own two-byte header carries a sequential number.
    EXPECT_EQ(EncodeCommand(Command(EFrameType::MessageTwo, 1, 5)), (Bytes{0x03, 0x01, 0x00}));
    TdwMessage cmdTwo;
    cmdTwo.header = EFrameType::CommandTwo;
    cmdTwo.sequential = 5;
    EXPECT_EQ(EncodeMessage(cmdTwo), (Bytes{0x02, 0x00}));

    // A size larger than the array is an error and writes nothing.
    TdwMessage tooLong(EFrameType::MessageOne, ten);
    tooLong.rawdatasize = 11;
    VectorWriter w;
    EXPECT_THROW(Protocol::TdwMessageEncoder::Encode(w, tooLong), Kestrune::Network::ArgumentOutOfRangeError);
    EXPECT_TRUE(w.bytes.empty());
}

TEST(HubCodecs, DecoderEdges) {
    // Header 0x80 reads as Error.
    Protocol::EFrameType header;
    Bytes high{0x80, 0x00};
    Protocol::TdwProtocol::TryPeekHeader(ByteSequence(Kestrune::Network::Async::ByteSpan(high)), header);
    EXPECT_EQ(header, EFrameType::Error);

    // 01 80 waits for its continuation, then decodes 128 bytes.
    Bytes partial{0x01, 0x80};
    ByteSequence seq{Kestrune::Network::Async::ByteSpan(partial)};
    TdwMessage m;
    EXPECT_FALSE(Protocol::TdwMessageDecoder::Decode(seq, m));
    auto full = Concat({0x01, 0x80, 0x01}, Payload(128));
    seq = ByteSequence(Kestrune::Network::Async::ByteSpan(full));
    ASSERT_TRUE(Protocol::TdwMessageDecoder::Decode(seq, m));
    EXPECT_EQ(m.rawdatasize, 128);
    // A rented buffer may be longer than asked for, so rawdatasize is the payload's length and
    // rawdata.size() is only a lower-bounded capacity.
    EXPECT_GE(m.rawdata.size(), 128u);

    // Two complete frames and the start of a third.
    auto stream = Concat(Concat({0x01, 0x01, 0xAA}, {0x03, 0x00, 0x02, 0x01, 0xBB}), {0x01, 0x05, 0xCC});
    seq = ByteSequence(Kestrune::Network::Async::ByteSpan(stream));
    ASSERT_TRUE(Protocol::TdwMessageDecoder::Decode(seq, m));
    // The stream has 3 + 5 + 3 = 11 bytes, and each decode removes one frame, leaving 8 and then
    // 3.
    EXPECT_EQ(seq.Length(), 8u);
    ASSERT_TRUE(Protocol::TdwMessageDecoder::Decode(seq, m));
    EXPECT_EQ(m.sequential, 2);
    EXPECT_EQ(seq.Length(), 3u);
    // The third frame announces 5 bytes and has 1, so it stays in place, header included, until
    // the rest arrives.
    EXPECT_FALSE(Protocol::TdwMessageDecoder::Decode(seq, m));
    EXPECT_EQ(seq.Length(), 3u);

    // A command decoder reads header 3 without a sequential number.
    Bytes three{0x03, 0x02, 0x00};
    seq = ByteSequence(Kestrune::Network::Async::ByteSpan(three));
    TdwCommand c;
    // The bytes are read as header, code 2 and length 0. Had a sequential number been expected,
    // the three bytes would have been too few and the decode would have failed.
    ASSERT_TRUE(Protocol::TdwCommandDecoder::Decode(seq, c));
    EXPECT_EQ(c.header, EFrameType::MessageTwo);
    EXPECT_EQ(c.code, 2);
}

TEST(HubCodecs, GetByteWalksSegments) {
    Bytes bytes{1, 2, 3, 4, 5};
    // Cuts at 2 and 3 give the segments 1 2, 3 and 4 5, so index 3 is the first byte of the last
    // one.
    Segmented seg(bytes, {2, 3});
    EXPECT_EQ(Internal::ProtocolUtils::GetByte(seg.Sequence(), 3), 4);
    try {
        // The index is reduced by the length of every segment passed, so the message names what is
        // left, 7 - 5 = 2, and not the index asked for.
        Internal::ProtocolUtils::GetByte(seg.Sequence(), 7);
        FAIL();
    } catch (const Kestrune::Network::ArgumentOutOfRangeError& e) {
        EXPECT_STREQ(e.what(), "GetByte index out of range: 2");
    }
}

TEST(HubCodecs, GreetingBlock) {
    Protocol::TdwProtocol protocol;
    VectorWriter w;
    protocol.WriteGreeting(w);
    // The greeting is a fixed block of 64 bytes in which only the first is not zero.
    Bytes expected(64, 0);
    expected[0] = 0xF0;
    EXPECT_EQ(w.bytes, expected);
}

}  // namespace
}  // namespace Tidewire::Tests
