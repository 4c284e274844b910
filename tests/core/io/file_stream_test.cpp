/*
 * Exercises LuaFileStream on real files in a temporary folder, with the binary reader and writer
 * on top. The constructor's flag and optional decipher function decide whether a file is read as
 * it is or deciphered first. A file that is not there gives an object without a stream, while a
 * failed decipher throws and must leave no descriptor open. That is counted through /proc/self/fd,
 * so these tests need a system that has this folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_binary_writer.h"
#include "kestrune/core/io/lua_file_stream.h"

namespace Kestrune::IO {
namespace {

namespace fs = std::filesystem;

class LuaFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("kes_io_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // The ofstream is a temporary, so the bytes are flushed and the file is closed when the
    // statement ends, before a test opens it.
    void Put(const char* name, const std::string& bytes) { std::ofstream(Path(name), std::ios::binary) << bytes; }

    fs::path dir_;
};

// The count includes the descriptor that the iteration itself holds on the folder, so only the
// comparison of two results means anything.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST_F(LuaFileStreamTest, MissingFileHasNoStream) {
    // Construction does not throw for a missing file. HasStream() reports it, Close() is harmless,
    // and the failure comes with the first real use.
    LuaFileStream missing(Path("none.bin"), false);
    EXPECT_FALSE(missing.HasStream());
    EXPECT_NO_THROW(missing.Close());
    EXPECT_THROW(missing.Length(), IOError);
    EXPECT_THROW(LuaBinaryReader{missing}, IOError);
    EXPECT_FALSE(LuaFileStream(dir_.string(), false).HasStream());  // a folder is no file
}

TEST_F(LuaFileStreamTest, WriterFileReadsBack) {
    {
        LuaBinaryWriter writer(Path("data.bin"));
        writer.WriteInt32(7);
        writer.WriteL2StrW("hello");
        writer.Close();
    }
    LuaFileStream file(Path("data.bin"), false);
    // Four bytes for the integer, two for the prefix and ten for five UTF-16 units make 16.
    EXPECT_EQ(file.Length(), 4 + 2 + 10);
    LuaBinaryReader reader(file);
    EXPECT_EQ(reader.ReadInt32(), 7);
    EXPECT_EQ(reader.ReadL2StrW(), "hello");
    EXPECT_EQ(file.Position(), file.Length());
    // Offset 4 holds the string's prefix, so the reader returns its byte count, 10. The seek goes
    // to the stream and not to the reader, which must follow it.
    file.SeekBegin(4);
    EXPECT_EQ(reader.ReadUInt16(), 10);
    EXPECT_THROW(file.SeekCurrent(-100), IOError);
}

TEST_F(LuaFileStreamTest, PlainFileCannotBeWritten) {
    Put("plain.bin", "abc");
    LuaFileStream file(Path("plain.bin"), false);
    EXPECT_THROW(LuaBinaryWriter{file}, IOError);
    EXPECT_THROW(file.SetLength(1), IOError);
    file.Close();
    EXPECT_THROW(file.Length(), IOError);
}

TEST_F(LuaFileStreamTest, WriterEmptiesAnExistingFile) {
    Put("old.bin", "previous content");
    // The temporary writer is gone when the statement ends, so the size is checked on a closed
    // file. One byte remains of the 16 that were there.
    LuaBinaryWriter(Path("old.bin")).WriteByte(1);
    EXPECT_EQ(fs::file_size(Path("old.bin")), 1u);
    EXPECT_THROW(LuaBinaryWriter(Path("no/such/dir.bin")), IOError);
}

TEST_F(LuaFileStreamTest, DecipheredFileIsServedFromMemory) {
    // The explicit length keeps the zero byte, at which a plain C string would end. The literal is
    // split because "abc" would otherwise be read as more hex digits of \x00.
    Put("enc.bin", std::string("\x03\x00" "abc", 5));
    const Decipher reverse = [](std::span<const uint8_t> in) {
        return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(in.rbegin(), in.rend()));
    };
    LuaFileStream file(Path("enc.bin"), true, reverse);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(LuaBinaryReader(file).ReadBytes(5), (std::vector<uint8_t>{'c', 'b', 'a', 0, 3}));
    EXPECT_THROW(file.SetLength(10), IOError);  // fixed size
}

TEST_F(LuaFileStreamTest, DecipherFailureFailsAndClosesTheFile) {
    Put("bad.bin", "0123456789abcde");
    const size_t before = OpenDescriptors();
    // An empty optional is how a decipher function reports failure.
    const Decipher failing = [](std::span<const uint8_t>) { return std::optional<std::vector<uint8_t>>(); };
    EXPECT_THROW(LuaFileStream(Path("bad.bin"), true, failing), IOError);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_THROW(LuaFileStream(Path("bad.bin"), true), IOError);  // the content cipher refuses 15 bytes
    EXPECT_EQ(OpenDescriptors(), before);
    // Without a default decipher, a request for a deciphered file still has to fail rather than
    // hand out the raw bytes.
    SetDefaultDecipher(nullptr);
    EXPECT_THROW(LuaFileStream(Path("bad.bin"), true), IOError);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace Kestrune::IO
