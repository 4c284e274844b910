/*
 * Drives the script-facing classes for streams, ciphers, word filters and dates from Lua, with
 * most results joined into one string so that a single comparison covers them. SetUp starts the
 * host, then makes a private scratch folder and hands it to scripts as TEMP, with the fixture data
 * folder as DATA. Run gives the first returned value as text, while ErrorOf gives the message of a
 * raised ScriptError, so bad arguments can be checked by what the message names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune {
namespace {

// The framework classes as scripts use them, through a running host.
class ScriptClassesTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        // Pins the time zone before the host starts, so date results cannot shift with the zone of
        // the machine.
        setenv("TZ", "UTC", 1);
        ASSERT_NE(KesLua::Initialize(), nullptr);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("kes_bindings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Vm().SetGlobal("TEMP", dir.string());
        Vm().SetGlobal("DATA", Testing::FixtureRoot() + "/Data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Engine::Script::LuaVM& Vm() { return *KesLua::Instance()->vm(); }
    std::string Run(const std::string& code) { return Vm().DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            Vm().DoString(code);
        } catch (const Engine::Script::ScriptError& e) {
            return e.Message();
        }
        return "no error";
    }

    std::filesystem::path dir;
};

TEST_F(ScriptClassesTest, WritesAndReadsABinaryFile) {
    // Values must be read back in the order they were written. WriteBytes takes 3 bytes of
    // "abcdef" from offset 1, hence "bcd". The int64 is built from a string because
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Of the 42 bytes, 4+2+8+1+3+8 = 26
    // are the fixed-size values and the other 16 are the two strings with their length data.
    const char* code = R"(
        local IO = Kestrune.IO
        local path = TEMP .. "/save.bin"
        local w = IO.LuaBinaryWriter.New(path)
        w:WriteInt32(-5) w:WriteUInt16(65535) w:WriteDouble(2.5) w:WriteBoolean(true)
        w:WriteL2StrW("héllo") w:WriteL2StrA("ok") w:WriteBytes("abcdef", 1, 3)
        w:WriteInt64(int64.new("-9007199254740993"))
        w:Close()
        local f = IO.LuaFileStream.New(path, false)
        local r = IO.LuaBinaryReader.New(f)
        local parts = { r:ReadInt32(), r:ReadUInt16(), r:ReadDouble(), tostring(r:ReadBoolean()),
                        r:ReadL2StrW(), r:ReadL2StrA(), r:ReadBytes(3), tostring(r:ReadInt64()), f.Length }
        r:Close() f:Close()
        return table.concat(parts, ",")
    )";
    EXPECT_EQ(Run(code), "-5,65535,2.5,true,héllo,ok,bcd,-9007199254740993,42");
}

TEST_F(ScriptClassesTest, MemoryStreamsAndTheirUnreadBytes) {
    // The write lands after the initial "xyz", making four bytes. With Position at 1 the unread
    // rest is "yzA"; the first read does not use it up for the second, and Length still counts the
    // whole stream.
    const char* code = R"(
        local m = Kestrune.IO.LuaMemoryStream.New("xyz")
        local w = Kestrune.IO.LuaBinaryWriter.New(m)
        w:WriteByte(65)
        m.Position = 1
        return OptimizeLuaMemoryStreamGetData(m) .. "|" .. m.data .. "|" .. m.Length
    )";
    EXPECT_EQ(Run(code), "yzA|yzA|4");
    EXPECT_NE(ErrorOf("Kestrune.IO.LuaBinaryReader.New(nil)").find("stream"), std::string::npos);
    EXPECT_NE(ErrorOf("OptimizeLuaMemoryStreamGetData(nil)").find("nil"), std::string::npos);
    EXPECT_NE(ErrorOf("local r = Kestrune.IO.LuaBinaryReader.New(Kestrune.IO.LuaMemoryStream.New()) r:ReadInt32()"),
              "no error");
}

TEST_F(ScriptClassesTest, DeciphersADataFile) {
    // EnCrypt and DeCrypt are given no key, so both must fall back on the same configured one.
    const char* code = R"(
        local f = Kestrune.IO.LuaFileStream.New(DATA .. "/sealed.bytes", true)
        local r = Kestrune.IO.LuaBinaryReader.New(f)
        local text = r:ReadBytes(f.Length)
        local crypt = Kestrune.Cryptography.KesCrypt
        return text .. "|" .. crypt.DeCrypt(crypt.EnCrypt("again"))
    )";
    EXPECT_EQ(Run(code), "sealed data|again");
    EXPECT_EQ(Run("return string.format('%08X', Kestrune.Event.CRC.GetCrc32(0, '123456789'))"), "CBF43926");
    EXPECT_EQ(Run("return Kestrune.Cryptography.RSAPadding.Pkcs1"), "4");
}

TEST_F(ScriptClassesTest, MasksASentenceAndSearchesAnIndex) {
    // Masking counts characters, not bytes: "bad" becomes three marks and "壞" one. Find gives 2
    // hits because "sword" is also part of "long sword", and GetLength gives 3 because "壞" counts
    // as two.
    const char* code = R"(
        local e = Kestrune.Algorithm.IllegalWordsEngine.New()
        e:InitFilter({ "bad", "壞" })
        e.ReplaceCharacter = "#"
        local masked = e:StringCheckAndReplace("a bad 壞 day", "a BAD 壞 day")
        local d = Kestrune.Algorithm.DFAEngine.New()
        d:Build({ "sword", "long sword", "shield" })
        local found = d:Find("sword", 5)
        local checker = Kestrune.TextUtility.KesTextChecker
        return masked .. "|" .. tostring(e:StringCheck("fine")) .. "|" .. #found .. "|" ..
               checker.GetLength("a壞") .. "|" .. tostring(checker.IsMatch("abc", "^a", 0, 0))
    )";
    EXPECT_EQ(Run(code), "a ### # day|true|2|3|true");
    EXPECT_NE(ErrorOf("Kestrune.Algorithm.IllegalWordsEngine.New():InitFilter({ 1 })").find("not a string"), std::string::npos);
    EXPECT_NE(ErrorOf("Kestrune.TextUtility.KesTextChecker.IsMatch('a', '(', 0, 0)"), "no error");
}

TEST_F(ScriptClassesTest, FormatsAndComputesDates) {
    // 2024 is a leap year, so 23:30 on 28 February plus one hour is 00:30 on the 29th. select(3,
    // ...) yields the third unpacked value, the day.
    const char* code = R"(
        local D = Kestrune.DateTimeUtil.LuaDateTime
        local t = {}
        D.Get(t, 2024, 2, 28, 23, 30, 0, 0)
        local later = {}
        D.AddHours(later, t, 1)
        local span = {}
        D.SubtractTimeSpan(later, t, span)
        return D.ToString("yyyy-MM-dd HH:mm", later) .. "|" .. span.Hour .. "|" ..
               D.GetSecondsUnixEpoch(1970, 1, 2, 0, 0, 0) .. "|" .. select(3, D.GetUnpack(later))
    )";
    EXPECT_EQ(Run(code), "2024-02-29 00:30|1|86400|29");
    EXPECT_NE(ErrorOf("Kestrune.DateTimeUtil.LuaDateTime.ToOADate({ Year = 1 })").find("'Month'"), std::string::npos);
    EXPECT_NE(ErrorOf("Kestrune.DateTimeUtil.LuaDateTime.GetNow(nil)").find("nil"), std::string::npos);
}

}  // namespace
}  // namespace Kestrune
