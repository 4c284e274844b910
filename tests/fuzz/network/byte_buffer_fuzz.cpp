// Runs a byte-chosen sequence of ByteBuffer reads over arbitrary data.
#include <cstddef>
#include <cstdint>

#include "kestrune/network/buffer/byte_buffer.h"

// The input serves twice: all of it, first byte included, is the buffer's content, and its bytes
// in turn also choose the operations. Nothing is caught here, so an exception leaving a read ends
// the run like a trap does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Between 1 and 32 operations: a first byte of 69 gives 69 % 32 + 1 = 6, and encoding 69 % 4 =
    // 1.
    std::size_t ops = data[0] % 32 + 1;
    Kestrune::Network::ByteBuffer buffer(static_cast<Kestrune::Network::TextEncoding>(data[0] % 4));
    buffer.WriteBytes({data, size}, 0, static_cast<int>(size));
    buffer.set_position(0);
    for (std::size_t i = 0; i < ops && i < size; ++i) {
        int before = buffer.position();
        switch (data[i] % 16) {
            case 0: buffer.ReadByte(); break;
            case 1: buffer.ReadInt16(); break;
            case 2: buffer.ReadUInt32(); break;
            case 3: buffer.ReadUInt64(); break;
            case 4: buffer.ReadInt64(); break;
            case 5: buffer.ReadInt64Number(); break;
            case 6: buffer.ReadSingle(); break;
            case 7: buffer.ReadDouble(); break;
            case 8: buffer.ReadBoolean(); break;
            case 9: buffer.ReadGuid(); break;
            case 10: buffer.ReadBytes(data[i] / 16); break;
            case 11: buffer.ReadString(data[i] / 8, Kestrune::Network::TextEncoding::UTF8); break;
            case 12: buffer.ReadString(data[i] / 8, Kestrune::Network::TextEncoding::Unicode); break;
            case 13: buffer.ReadString(data[i] / 8); break;
            // The target runs from 0 to size + 1, so it can lie one past the end.
            case 14: buffer.set_position(data[i] % (size + 2)); break;
            default: buffer.ReadSByte(); break;
        }
        // A read must not carry the position past the end. A position that set_position already
        // put there may stay, which is why an unchanged one passes.
        if (buffer.position() < 0 || (buffer.position() > buffer.length() && buffer.position() != before && data[i] % 16 != 14))
            __builtin_trap();
    }
    return 0;
}
