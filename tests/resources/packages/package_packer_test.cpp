/*
 * Builds packages byte by byte and checks what the packers make of them. MakePackage lays down a
 * header, a table of paths and sizes, and then the bodies in table order. The fixture writes the
 * result to pack.pkg and unpacks it through a resolver that tells source paths from destinations.
 * A package that fails must leave no output and stay on disk, even when its removal was asked for.
 */
#include "kestrune/resources/packages/package_packer.h"

#include <gtest/gtest.h>

#include <optional>

#include "kestrune/resources/packages/binary_packer.h"
#include "tests/core/compress/chunk_builder.h"
#include "tests/resources/support/temp_folder.h"

namespace Kestrune::Resource {
namespace {

using namespace KesResourceTest;
using Bytes = std::vector<uint8_t>;

// Lowest byte first: 0x1234 becomes 34 12 00 00.
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Entry {
    std::string path;
    Bytes body;
    // Because -2 is taken, a test of negative sizes needs another value, such as the -5 below.
    int32_t size = -2;  // -2: the body's length
};

Bytes MakePackage(const std::vector<Entry>& entries, std::optional<int32_t> count = std::nullopt) {
    Bytes out;
    Put32(out, 0x1234);
    Put32(out, static_cast<uint32_t>(count.value_or(static_cast<int32_t>(entries.size()))));
    for (const auto& e : entries) {
        out.push_back(static_cast<uint8_t>(e.path.size()));
        out.push_back(static_cast<uint8_t>(e.path.size() >> 8));
        out.insert(out.end(), e.path.begin(), e.path.end());
        Put32(out, static_cast<uint32_t>(e.size == -2 ? static_cast<int32_t>(e.body.size()) : e.size));
    }
    for (const auto& e : entries) out.insert(out.end(), e.body.begin(), e.body.end());
    return out;
}

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

class PackagePackerTest : public ::testing::Test {
protected:
    void SetUp() override { root = MakeTempFolder("package"); }
    void TearDown() override { fs::remove_all(root); }
    void Unpack(const Bytes& package, bool compress = false, bool remove = false) {
        WriteBytes(root / "pack.pkg", package);
        PackagePacker().Unpack("pack.pkg", Resolver(), compress, remove);
    }
    // The package is read with destination false, straight from root, while unpacked files go
    // under root/out. A test can therefore clear the output and keep the package.
    PackagePathResolver Resolver() const {
        return [this](const std::string& path, bool destination) {
            return (destination ? root / "out" / path : root / path).string();
        };
    }
    fs::path root;
};

TEST_F(PackagePackerTest, WritesNestedFilesInTableOrderAndLaterDuplicatesWin) {
    Unpack(MakePackage({{"a.txt", B("one")}, {"x/y/z.bin", B("deep")}, {"a.txt", B("two")}}));
    EXPECT_EQ(ReadText(root / "out/a.txt"), "two");
    EXPECT_EQ(ReadText(root / "out/x/y/z.bin"), "deep");
    EXPECT_TRUE(fs::exists(root / "pack.pkg"));
}

TEST_F(PackagePackerTest, EmptyPackageWritesNothingAndIsRemoved) {
    Unpack(MakePackage({}), false, true);
    EXPECT_FALSE(fs::exists(root / "out"));
    EXPECT_FALSE(fs::exists(root / "pack.pkg"));
}

TEST_F(PackagePackerTest, DecompressesLz4Bodies) {
    const Bytes plain = KesTest::SampleBytes(70000, 3);
    // The table holds the length of the stream as stored, not the 70000 bytes it unpacks to.
    Unpack(MakePackage({{"big.bin", KesTest::MakeStream(plain, 65536)}}), true, true);
    EXPECT_EQ(ReadText(root / "out/big.bin"), std::string(plain.begin(), plain.end()));
    EXPECT_FALSE(fs::exists(root / "pack.pkg"));
}

TEST_F(PackagePackerTest, BadPackagesFailAndWriteNothing) {
    Bytes truncated = MakePackage({{"a.txt", B("abc")}, {"b.txt", B("defgh")}});
    truncated.pop_back();
    Bytes shortTable = MakePackage({{"a.txt", B("abc")}});
    // Ten bytes are the 8-byte header and the two bytes of path length, so the table ends before
    // the path itself.
    shortTable.resize(10);
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated body", truncated},
        {"truncated table", shortTable},
        {"negative count", MakePackage({}, -2)},
        {"negative size", MakePackage({{"a.txt", B("abc")}, {"b.txt", {}, -5}})},
        {"parent escape", MakePackage({{"a.txt", B("abc")}, {"../evil.txt", B("x")}})},
        {"absolute path", MakePackage({{"/tmp/evil.txt", B("x")}})},
        {"bad lz4 body", MakePackage({{"a.txt", B("not a chunk stream")}})},
    };
    for (const auto& [what, package] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(root / "out");
        const bool compress = std::string(what) == "bad lz4 body";
        // Removal is asked for each time, yet the package must survive. In the parent escape a.txt
        // is a sound first entry and must still not appear, so the table has to be checked before
        // the first write.
        EXPECT_THROW(Unpack(package, compress, true), PackageError);
        EXPECT_FALSE(fs::exists(root / "out/a.txt"));
        // The path out/../evil.txt would land here.
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
        EXPECT_TRUE(fs::exists(root / "pack.pkg"));
    }
}

TEST_F(PackagePackerTest, HeaderSizeIsUtf8LengthPlusSix) {
    // Two length bytes and four size bytes make the 6, so 4 + 6 = 10. The second path is one
    // character of three UTF-8 bytes: 3 + 6 = 9.
    EXPECT_EQ(PackagePacker::GetHeaderSize("ab/c"), 10);
    EXPECT_EQ(PackagePacker::GetHeaderSize("\xE8\xB3\x87"), 9);
}

TEST_F(PackagePackerTest, OtherPackers) {
    WriteText(root / "pack.pkg", "a/b.bin|MD5|1\nc.bin|X|2\n");
    BinaryPacker().Unpack("pack.pkg", Resolver(), false, true);
    EXPECT_FALSE(fs::exists(root / "pack.pkg"));
    EXPECT_FALSE(fs::exists(root / "out"));
    EXPECT_THROW(AssetsPacker().Unpack("pack.pkg", Resolver(), false, false), std::logic_error);
}

}  // namespace
}  // namespace Kestrune::Resource
