/*
 * Feeds generated sound files to the reader and checks the decoded samples and the exact text of
 * its errors. Valid files come from the byte-building helpers; damaged ones are made by cutting or
 * extending their output.
 */
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/wav_bytes.h"

namespace Engine::AudioTests {
namespace {

// One sample as stored in the file, lowest byte first, with the value it should decode to.
struct SampleCase {
    const char* name;
    uint16_t format;
    uint16_t bits;
    std::vector<uint8_t> bytes;
    float expected;
};

TEST(WavReader, DecodesEachSampleFormat) {
    // Integers are divided by half their range, so -1 is reachable but +1 isn't. 8-bit samples are
    // unsigned around 128, so 255 gives 127/128.
    const SampleCase cases[] = {
        {"8-bit mid", 1, 8, {128}, 0.0f},
        {"8-bit max", 1, 8, {255}, 127.0f / 128.0f},
        {"16-bit min", 1, 16, {0x00, 0x80}, -1.0f},
        {"16-bit half", 1, 16, {0x00, 0x40}, 0.5f},
        {"24-bit negative half", 1, 24, {0x00, 0x00, 0xC0}, -0.5f},
        {"32-bit quarter", 1, 32, {0x00, 0x00, 0x00, 0x20}, 0.25f},
        {"float 0.75", 3, 32, {0x00, 0x00, 0x40, 0x3F}, 0.75f},
    };
    for (const auto& c : cases) {
        // Two channels of three frames make six samples. Checking the last one catches a wrong
        // step between samples as well as a wrong conversion.
        WavData wav = ReadWav(Wav(c.format, 2, 8000, c.bits, c.bytes, 3));
        EXPECT_EQ(wav.channels, 2) << c.name;
        EXPECT_EQ(wav.frequency, 8000) << c.name;
        ASSERT_EQ(wav.samples.size(), 6u) << c.name;
        EXPECT_FLOAT_EQ(wav.samples[5], c.expected) << c.name;
    }
}

TEST(WavReader, SkipsUnknownChunks) {
    std::vector<uint8_t> b = Wav(1, 1, 1000, 16, {1, 0}, 4);
    std::vector<uint8_t> extra;
    PutTag(extra, "LIST");
    // The size says 3 although four bytes follow: chunks start at even offsets, and a reader that
    // skips only 3 would look for the next chunk one byte early.
    Put32(extra, 3);
    extra.insert(extra.end(), {1, 2, 3, 0});  // odd size, padded
    // Offset 12 is just past the file header, ahead of the format chunk.
    b.insert(b.begin() + 12, extra.begin(), extra.end());
    EXPECT_EQ(ReadWav(b).samples.size(), 4u);
}

TEST(WavReader, RejectsBadFiles) {
    std::vector<uint8_t> truncated = Wav(1, 1, 1000, 16, {0, 0}, 10);
    // The data chunk still claims 20 bytes, but only 16 are left.
    truncated.resize(truncated.size() - 4);
    std::vector<uint8_t> noData(Wav(1, 1, 1000, 16, {0, 0}, 0));
    // 12 bytes of file header and 24 of format chunk, so the cut falls right before the data
    // chunk.
    noData.resize(36);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"truncated data", truncated, "chunk runs past the end of the file"},
        {"no data chunk", noData, "no data chunk"},
        {"compressed", Wav(2, 1, 1000, 4, {}, 0), "unsupported sample format 2 with 4 bits"},
        {"float 64", Wav(3, 1, 1000, 64, {}, 0), "unsupported sample format 3 with 64 bits"},
        {"no channels", Wav(1, 0, 1000, 16, {}, 0), "bad channel count or sample rate"},
    };
    for (const auto& c : cases) {
        try {
            ReadWav(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const WavError& e) {
            // Errors of another type aren't caught here and fail the test too.
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace Engine::AudioTests
