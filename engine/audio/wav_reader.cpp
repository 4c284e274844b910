/*
 * Walks the chunks of a RIFF file, keeps what the format chunk says and converts the first data
 * chunk to floats. The format chunk has to come first, because the sample size is taken from it.
 * Other chunks are skipped, and nothing after the data chunk is read.
 */
#include "engine/audio/wav_reader.h"

#include <cstring>
#include <string>

namespace Engine {

namespace {

// Little-endian. The caller must have checked that four bytes exist at `at`. The casts keep the
// shift by 24 out of signed int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

float Sample(const uint8_t* p, uint16_t format, int bits) {
    switch (bits) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) / 32768.0f;
        case 24: {
            int32_t v = p[0] | p[1] << 8 | p[2] << 16;
            // Extends the sign from bit 23: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            if (format == kFloat) {
                float f;
                std::memcpy(&f, &u, 4);
                return f;
            }
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(u)) / 2147483648.0);
        }
    }
}

}  // namespace

WavData ReadWav(std::span<const uint8_t> b) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) throw WavError("not a RIFF/WAVE file");
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap;
        // comparing body + size instead could overflow where size_t has 32 bits.
        if (size > b.size() - body) throw WavError("chunk runs past the end of the file");
        if (Tag(b, at, "fmt ")) {
            if (size < 16) throw WavError("format chunk is too short");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            blockAlign = U16(b, body + 12);
            bits = U16(b, body + 14);
            // The extensible form keeps the actual format code at the start of its sub-format
            // field, at offset 24. A shorter chunk leaves kExtensible in place, which the data
            // branch refuses.
            if (format == kExtensible && size >= 26) format = U16(b, body + 24);
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) throw WavError("data chunk before the format chunk");
            const bool intOk = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floatOk = format == kFloat && bits == 32;
            if (!intOk && !floatOk)
                throw WavError("unsupported sample format " + std::to_string(format) + " with " +
                               std::to_string(bits) + " bits");
            if (channels == 0 || rate == 0 || rate > 0x7FFFFFFF) throw WavError("bad channel count or sample rate");
            const int bytes = bits / 8;
            // Also keeps the division below from dividing by zero, as channels and bytes are both
            // at least 1 here.
            if (blockAlign != channels * bytes) throw WavError("block size does not match the format");
            WavData out;
            out.channels = channels;
            out.frequency = static_cast<int>(rate);
            // An incomplete last frame is dropped: 10 bytes with a block size of 4 make 2 frames.
            const size_t frames = size / blockAlign;
            out.samples.resize(frames * channels);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = Sample(&b[body + i * bytes], format, bits);
            return out;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 moves on
        // by 6.
        at = body + size + (size & 1);
    }
    throw WavError(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace Engine
