/*
 * Checks the Lua struct module, which packs values into binary strings by a format and unpacks
 * them again. A table of formats, arguments and expected bytes drives one parameterized test that
 * compares the packed result as hex and then repacks the unpacked values. The remaining tests
 * cover lengths taken from data, start positions, computed sizes and error messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"

namespace Engine::Script {
namespace {

// The loop variable must be unsigned: with a signed char, a byte such as 0xfe would shift to a
// negative index into the digit table.
std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
    return out;
}

struct PackCase {
    const char* format;
    const char* args;    // Lua expression list
    const char* hex;     // expected bytes
};

class StructPackTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(StructPackTest, PacksAndUnpacksBack) {
    const PackCase& c = GetParam();
    // Each case gets a fresh VM, so no state passes from one format to another.
    LuaVM vm;
    std::string fmt = c.format, args = c.args;
    EXPECT_EQ(Hex(vm.DoString("return struct.pack('" + fmt + "', " + args + ")").at(0).ToString()), c.hex);
    // Unpacking gives the same values back (compared through a repack), then the next position.
    EXPECT_EQ(vm.DoString("local s = struct.pack('" + fmt + "', " + args + ") local t = { struct.unpack('" + fmt +
                          "', s) } local p = table.remove(t) return tostring(struct.pack('" + fmt +
                          "', unpack(t)) == s and p == #s + 1)").at(0).ToString(), "true");
}

// Byte order and padding explain most of the hex. 513 is 0x0201, so "<H" writes 01 02. In "<bxh"
// the x adds one zero byte. With "!4" the int after a byte starts at offset 4, after three zeros,
// and with a bare "!" the double starts at offset 8, after seven.
INSTANTIATE_TEST_SUITE_P(
    Formats, StructPackTest,
    ::testing::Values(PackCase{"<b", "-2", "fe"}, PackCase{"<B", "200", "c8"}, PackCase{"<h", "-2", "feff"},
                      PackCase{">h", "-2", "fffe"}, PackCase{"<H", "513", "0102"}, PackCase{"<i", "1", "01000000"},
                      PackCase{">I3", "65538", "010002"}, PackCase{"<i8", "-1", "ffffffffffffffff"},
                      PackCase{"<l", "1", "0100000000000000"}, PackCase{">f", "1.5", "3fc00000"},
                      PackCase{"<d", "-2", "00000000000000c0"}, PackCase{"s", "'ab'", "616200"},
                      PackCase{"c3", "'xyz'", "78797a"}, PackCase{"<bxh", "1, 2", "01000200"},
                      PackCase{"!4<bi", "1, 2", "0100000002000000"}, PackCase{"!<bd", "1, 0", "01000000000000000000000000000000"},
                      PackCase{"<I8", "int64.new('9223372036854775807')", "ffffffffffffff7f"}));

TEST(StructTest, UnpackC0TakesLengthFromPreviousNumber) {
    LuaVM vm;
    // When packing, c0 writes the whole string and no length, so the script supplies the 2 itself
    // through B.
    EXPECT_EQ(Hex(vm.DoString("return struct.pack('<B c0', 2, 'hi')").at(0).ToString()), "026869");
    LuaResults r = vm.DoString("return struct.unpack('<Bc0B', '\\3abc\\9')");
    // The count byte 3 is consumed as the length of c0 and not returned, leaving "abc", 9 and the
    // next position, 6, after five bytes.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].ToString(), "abc");
    EXPECT_EQ(r[1].ToString(), "9");
    EXPECT_EQ(r[2].ToString(), "6");
}

TEST(StructTest, UnpackFromPositionAndSize) {
    LuaVM vm;
    // The outer parentheses keep just the first result and drop the next position.
    EXPECT_EQ(vm.DoString("return (struct.unpack('<h', 'xx\\1\\0', 3))").at(0).ToString(), "1");
    // Unaligned sizes add up to 1 + 2 + 4 = 7; with "!" one padding byte puts the h at offset 2
    // and the i at offset 4, giving 8.
    EXPECT_EQ(vm.DoString("return struct.size('<bhi')").at(0).ToString(), "7");
    EXPECT_EQ(vm.DoString("return struct.size('!<bhi')").at(0).ToString(), "8");
    EXPECT_EQ(vm.DoString("return struct.size('c10x')").at(0).ToString(), "11");
}

TEST(StructTest, ErrorsAreScriptErrors) {
    // Argument numbers count the format as #1, so the first packed value is #2. An offset of 0 is
    // rejected because positions start at 1.
    struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"struct.pack('z', 1)", "invalid format option 'z'"},
        {"struct.pack('i9', 1)", "out of limits"},
        {"struct.pack('i')", "number expected, got no value"},
        {"struct.pack('i', 'x')", "number expected, got string"},
        {"struct.pack('B', 300)", "bad argument #2 to 'pack' (integer in 0..255 expected, got 300)"},
        {"struct.pack('B', -1)", "(integer in 0..255 expected, got -1)"},
        {"struct.pack('<h', 40000)", "(integer in -32768..32767 expected, got 40000)"},
        {"struct.pack('i', 2^40)", "(integer in -2147483648..2147483647 expected, got 1099511627776)"},
        {"struct.pack('I', 0/0)", "(integer expected, got nan)"},
        {"struct.pack('i', 1.5)", "(integer expected, got 1.5)"},
        {"struct.pack('c4', 'ab')", "string too short"},
        {"struct.unpack('i', 'ab')", "data string too short"},
        {"struct.unpack('s', 'ab')", "unfinished string"},
        {"struct.unpack('c0', 'ab')", "needs a previous size"},
        {"struct.size('s')", "variable size"},
        {"struct.pack('!3i', 1)", "power of 2"},
        {"struct.unpack('i', 'abcd', 0)", "offset"},
    };
    LuaVM vm;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            vm.DoString(c.code);
            // A non-fatal failure is recorded here so that the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace Engine::Script
