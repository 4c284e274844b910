// libFuzzer target: the first byte picks a sequence of reads; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_memory_stream.h"

using namespace Kestrune::IO;

// Exceptions from a read are normal for damaged data and are caught per step, so one input can
// exercise many reads from wherever the previous one stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const TextEncoding encodings[] = {TextEncoding::Utf16LE(), TextEncoding::Ascii(), TextEncoding::Utf8(),
                                             TextEncoding::Get("big5")};
    const uint8_t program = data[0];
    LuaMemoryStream ms(std::span<const uint8_t>(data + 1, size - 1));
    ms.SeekBegin(0);
    LuaBinaryReader reader(ms);
    for (int step = 0; step < 64; ++step) {
        try {
            // 7 and 12 share no factor, so any 12 steps in a row run all 12 operations. Program 0
            // gives 0, 7, 2, 9, 4, 11 and so on.
            const int op = (program + step * 7) % 12;
            // Bits 4 and 5 of the program byte pick the encoding, which stays the same for the
            // whole run.
            const TextEncoding& enc = encodings[(program >> 4) % 4];
            switch (op) {
                case 0: reader.ReadByte(); break;
                case 1: reader.ReadInt16(); break;
                case 2: reader.ReadUInt32(); break;
                case 3: reader.ReadInt64(); break;
                case 4: reader.ReadDouble(); break;
                case 5: reader.ReadL2StrW(); break;
                case 6: reader.ReadL2StrA(); break;
                case 7: reader._ReadU8LString(enc); break;
                case 8: reader._ReadU16LString(enc); break;
                case 9: reader._ReadU32LString(enc); break;
                // The length comes from the data itself, so it can be negative or far beyond the
                // end.
                case 10: reader.ReadString(static_cast<int32_t>(reader.ReadInt32()), enc); break;
                case 11: reader.ReadBytes(reader.ReadInt32()); break;
            }
        } catch (const std::exception&) {
            // This leaves the step loop once the stream is used up; before that, the next
            // operation is tried.
            if (ms.Position() >= ms.Length()) break;
        }
    }
    OptimizeLuaMemoryStreamGetData(&ms);
    return 0;
}
