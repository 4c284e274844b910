/*
 * Checks the chunk decoder against hand-written byte vectors, streams built with liblz4 and files
 * on disk. Decoding in memory either returns the whole plain text or throws DecompressError, and
 * the vector tests for errors compare the message text as well. The file tests use the overload
 * that takes two paths, and most count the files in the folder afterwards, so a leftover temporary
 * file would show. One test calls DecodeChunkStream directly to look at the output buffer after a
 * failure.
 */
#include "kestrune/core/compress/kes_compress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "kestrune/core/compress/chunk_stream.h"
#include "tests/core/compress/chunk_builder.h"

namespace {

using KesTest::Bytes;
using Kestrune::Compression::DecompressError;
using Kestrune::Compression::KesCompress;

constexpr const char* kEndOfStream = "Unexpected end of stream";
constexpr const char* kMultiplePasses = "Chunks with multiple passes are not supported.";
constexpr const char* kInvalidLength = "Invalid chunk length";
constexpr const char* kCorrupt = "LZ4 block is corrupt or does not match its length";

// 32 x 'a' as liblz4 encodes it: one literal, a match of offset 1 and length 26, five closing literals.
const Bytes kBlockOf32 = {0x1F, 'a', 0x01, 0x00, 0x07, 0x50, 'a', 'a', 'a', 'a', 'a'};

struct VectorCase {
    const char* name;
    Bytes input;
    Bytes expected;
};

class ChunkVectors : public testing::TestWithParam<VectorCase> {};

TEST_P(ChunkVectors, Decodes) {
    EXPECT_EQ(KesCompress::Decompress(GetParam().input), GetParam().expected);
}

// All three header fields are written as single bytes, so each must stay below 0x80 to be a whole
// varint. An originalLength other than 32 makes a header that disagrees with the block.
Bytes Compressed(uint8_t flags, uint8_t originalLength = 32) {
    Bytes b = {flags, originalLength, static_cast<uint8_t>(kBlockOf32.size())};
    b.insert(b.end(), kBlockOf32.begin(), kBlockOf32.end());
    return b;
}

Bytes LongStored() {
    // 0x80, 0x01 is the varint for 128, the smallest length that needs two bytes.
    Bytes b = {0x00, 0x80, 0x01};
    b.insert(b.end(), 128, 'z');
    return b;
}

// Bit 0 of the flags decides whether a block length follows, so 0x02 and 0x04 still mean stored.
// In TenByteVarintEndsNumber the flags number stops after ten bytes even though the tenth has its
// top bit set; it comes to 0, 0x01 is then the length and 'x' the payload. The generated test
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    KesCompress, ChunkVectors,
    testing::Values(VectorCase{"Empty", {}, {}},
                    VectorCase{"Stored", {0x00, 0x03, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
                    VectorCase{"StoredHighCompressionFlag", {0x02, 0x03, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
                    VectorCase{"StoredWithPasses", {0x04, 0x03, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
                    VectorCase{"EmptyChunkSkipped", {0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
                    VectorCase{"EmptyCompressedChunk", {0x01, 0x00, 0x00}, {}},
                    VectorCase{"TwoByteVarint", LongStored(), Bytes(128, 'z')},
                    VectorCase{"TenByteVarintEndsNumber",
                               {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'x'},
                               {'x'}},
                    VectorCase{"Compressed", Compressed(0x01), Bytes(32, 'a')},
                    VectorCase{"CompressedHighCompression", Compressed(0x03), Bytes(32, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    Bytes input;
    const char* message;
};

class ChunkErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ChunkErrors, FailsWithMessage) {
    try {
        KesCompress::Decompress(GetParam().input);
        FAIL() << "no error";
    } catch (const DecompressError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

Bytes CorruptBlock() {
    Bytes b = Compressed(0x01);
    // Three header bytes come first, so index 5 is byte 2 of the block, the low byte of the match
    // offset. Only one literal has been output by then, so an offset of 9 points outside.
    b[5] = 0x09;  // match offset before the start of the output
    return b;
}

// NegativeLength encodes 0xFFFFFFFF, which is -1 in 32 signed bits. LengthAbove32Bits encodes
// 2^32, which would turn into 0 if cut to 32 bits. AbsurdCompressedLength claims 2^31 - 1 plain
// bytes from a two-byte block. EmptyChunkWithPasses shows that an empty chunk does not escape the
// passes check, and CompressedLongerThanOriginal fails although all five payload bytes are there.
// The block really holds 32 bytes, so claims of 33 and 31 both fail.
INSTANTIATE_TEST_SUITE_P(
    KesCompress, ChunkErrors,
    testing::Values(
        ErrorCase{"MultiplePasses", Compressed(0x05), kMultiplePasses},
        ErrorCase{"EmptyChunkWithPasses", {0x05, 0x00, 0x00}, kMultiplePasses},
        ErrorCase{"CompressedLongerThanOriginal", {0x01, 0x03, 0x05, 1, 2, 3, 4, 5}, kEndOfStream},
        ErrorCase{"EndsInsidePayload", {0x00, 0x03, 'a', 'b'}, kEndOfStream},
        ErrorCase{"EndsInsideVarint", {0x00, 0x80}, kEndOfStream},
        ErrorCase{"EndsAfterFlags", {0x00}, kEndOfStream},
        ErrorCase{"EndsBeforeCompressedLength", {0x01, 0x08}, kEndOfStream},
        ErrorCase{"NegativeLength", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, kInvalidLength},
        ErrorCase{"LengthAbove32Bits", {0x00, 0x80, 0x80, 0x80, 0x80, 0x10, 'a'}, kInvalidLength},
        ErrorCase{"AbsurdCompressedLength", {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x02, 0x00, 0x00}, kCorrupt},
        ErrorCase{"CorruptBlock", CorruptBlock(), kCorrupt},
        ErrorCase{"BlockShorterThanOriginal", Compressed(0x01, 33), kCorrupt},
        ErrorCase{"BlockLongerThanOriginal", Compressed(0x01, 31), kCorrupt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KesCompress, DecodesLiblz4StreamsOfManyAndLargeChunks) {
    // At 1000 the stream has 700 chunks, at 300000 only three, the full ones well past the 64 KB
    // reach of an LZ4 match.
    for (const size_t chunkSize :
         {size_t{1000}, size_t{10240}, size_t{10241}, size_t{65536}, size_t{300000}}) {
        const Bytes plain = KesTest::SampleBytes(700000, static_cast<uint32_t>(chunkSize));
        EXPECT_EQ(KesCompress::Decompress(KesTest::MakeStream(plain, chunkSize)), plain) << chunkSize;
    }
}

TEST(KesCompress, MixesStoredAndCompressedChunks) {
    const Bytes a = KesTest::SampleBytes(20000, 1);
    const Bytes b = {1, 2, 3};
    Bytes stream = KesTest::MakeStream(a, 20000);
    KesTest::PutStored(stream, b);
    KesTest::PutChunk(stream, a);
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), a.begin(), a.end());
    EXPECT_EQ(KesCompress::Decompress(stream), expected);
}

// Headers promising 255 times their payload, behind one good chunk: the output holds only what
// verified blocks gave, whatever the headers claim.
TEST(KesCompress, OutputGrowsOnlyByVerifiedBlocks) {
    const Bytes plain = KesTest::SampleBytes(20000, 9);
    Bytes stream = KesTest::MakeStream(plain, plain.size());
    // Each header claims 255 * 16384 = 4177920 bytes, so the 64 together promise 255 MiB from 1
    // MiB of payload.
    for (int i = 0; i < 64; ++i) {
        KesTest::PutVarint(stream, 1);
        KesTest::PutVarint(stream, 255 * 16384);
        KesTest::PutVarint(stream, 16384);
        stream.insert(stream.end(), 16384, 0xFF);
    }
    std::vector<uint8_t> out;
    try {
        // Called directly because out stays readable after the throw.
        Kestrune::Compression::DecodeChunkStream(stream, out);
        FAIL() << "no error";
    } catch (const DecompressError& e) {
        EXPECT_STREQ(e.what(), kCorrupt);
    }
    EXPECT_EQ(out, plain);
    EXPECT_LT(out.capacity(), size_t{1} << 20);
}

TEST(KesCompress, RejectsEveryTruncationOfAStream) {
    const Bytes stream = KesTest::MakeStream(KesTest::SampleBytes(30000, 7), 10240);
    // Starts at 1 since an empty stream is valid. A cut exactly between two chunks would also
    // leave a valid stream, so the steps of 97 must miss the inner chunk edges; keep this in mind
    // when changing the sample or the chunk size.
    for (size_t cut = 1; cut < stream.size(); cut += 97) {
        const Bytes truncated(stream.begin(), stream.begin() + cut);
        EXPECT_THROW(KesCompress::Decompress(truncated), DecompressError) << cut;
    }
}

TEST(KesCompress, EightThreadsDecodeAtOnce) {
    const Bytes plain = KesTest::SampleBytes(400000, 3);
    const Bytes stream = KesTest::MakeStream(plain, 10240);
    std::vector<std::thread> threads;
    std::vector<int> matches(8, 0);
    for (int t = 0; t < 8; ++t) {
        // Each thread adds only to its own element, so matches needs no lock; t is copied because
        // the loop goes on changing it.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) matches[t] += KesCompress::Decompress(stream) == plain;
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(matches[t], 10) << t;
}

class KesCompressFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kes_compress_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }

    std::filesystem::path dir_;
};

TEST_F(KesCompressFile, WritesOutputAndReplacesExistingContent) {
    const Bytes plain = KesTest::SampleBytes(50000, 5);
    Write(Path("in"), KesTest::MakeStream(plain, 10240));
    // Twice as long as the new content, so a write that did not truncate would leave a tail of
    // 'x'.
    Write(Path("out"), Bytes(100000, 'x'));
    KesCompress::Decompress(Path("in"), Path("out"));
    EXPECT_EQ(Read(Path("out")), plain);
    EXPECT_EQ(FileCount(), 2u);
}

TEST_F(KesCompressFile, InPlaceReplacesCompressedFile) {
    const Bytes plain = KesTest::SampleBytes(50000, 6);
    Write(Path("file"), KesTest::MakeStream(plain, 10240));
    // Input and output are one path, so nothing may be overwritten before it has been read.
    KesCompress::Decompress(Path("file"), Path("file"));
    EXPECT_EQ(Read(Path("file")), plain);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(KesCompressFile, FailureLeavesFilesUntouched) {
    const Bytes bad = {0x00, 0x03, 'a'};
    Write(Path("file"), bad);
    EXPECT_THROW(KesCompress::Decompress(Path("file"), Path("file")), DecompressError);
    EXPECT_EQ(Read(Path("file")), bad);
    Write(Path("out"), {'o', 'l', 'd'});
    EXPECT_THROW(KesCompress::Decompress(Path("file"), Path("out")), DecompressError);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(Read(Path("out")), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(FileCount(), 2u);
}

TEST_F(KesCompressFile, MissingInputIsFileNotFound) {
    try {
        KesCompress::Decompress(Path("absent"), Path("out"));
        FAIL() << "no error";
    } catch (const DecompressError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not find file '" + Path("absent") + "'");
    }
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(KesCompressFile, UnwritableOutputFolderFails) {
    // The input is a valid stream, so the failure can only come from the absent folder.
    Write(Path("in"), {0x00, 0x01, 'a'});
    EXPECT_THROW(KesCompress::Decompress(Path("in"), Path("missing/out")), DecompressError);
}

}  // namespace
