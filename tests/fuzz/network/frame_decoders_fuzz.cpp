// Feeds arbitrary bytes, split into up to four segments, to the hub frame decoders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrune/network/tidewire/codecs.h"
#include "kestrune/network/tidewire/message_framing.h"

// Decodes frames one after another until the sequence is empty or the rest is incomplete, and
// traps when a decoder breaks its promises about sizes and consumed bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte chooses the cut points.
    std::uint8_t cuts = data[0];
    data += 1;
    size -= 1;
    std::vector<Kestrune::Network::Async::ByteSpan> spans;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // Each cut takes two bits as a multiple of the step. With 20 bytes the step is 20 / 7 + 1
        // = 3, and cuts = 6 gives 2 and 1 steps, then 0: segments of 6, 3, 0 and 11 bytes. Empty
        // segments are thus covered too.
        std::size_t cut = start + ((cuts >> (2 * i)) & 3) * (size / 7 + 1);
        if (cut >= size) break;
        spans.emplace_back(data + start, cut - start);
        start = cut;
    }
    spans.emplace_back(data + start, size - start);
    Kestrune::Network::Async::ByteSequence buffer(spans.data(), spans.size());
    while (!buffer.Empty()) {
        std::size_t before = buffer.Length();
        bool ok;
        // The leading byte picks the decoder: 0 and 2 go to commands, the rest to messages. An
        // empty first segment counts as 0.
        std::uint8_t h = buffer.FirstSpan().empty() ? 0 : buffer.FirstSpan()[0];
        if (h == 0 || h == 2) {
            Tidewire::Protocol::TdwCommand command;
            ok = Tidewire::Protocol::TdwCommandDecoder::Decode(buffer, command);
            if (ok && command.rawdatasize > 0 && command.rawdata.size() < static_cast<std::size_t>(command.rawdatasize)) __builtin_trap();
        } else {
            Tidewire::Protocol::TdwMessage message;
            ok = Tidewire::Protocol::TdwMessageDecoder::Decode(buffer, message);
            if (ok && message.rawdatasize > 0 && message.rawdata.size() < static_cast<std::size_t>(message.rawdatasize)) __builtin_trap();
        }
        if (!ok) {
            if (buffer.Length() != before) __builtin_trap();  // incomplete input is left untouched
            break;
        }
        // A decoded frame must use up some bytes, otherwise this loop would never end.
        if (buffer.Length() >= before) __builtin_trap();
    }
    return 0;
}
