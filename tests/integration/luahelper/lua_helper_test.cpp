/*
 * Checks the LuaHelper functions that work on plain values: integers and GUIDs as bytes, defines,
 * number mapping, text encodings and colour mixing. They are called directly from C++, and the
 * last test repeats some of them from Lua, where an exception thrown by a helper arrives as a
 * ScriptError. Reading bytes of a wrong length gives a default text, whereas parsing a malformed
 * text throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/asset_loader.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune {
namespace {
using Bytes = LuaHelper::Bytes;

TEST(LuaHelperTest, IntegerTexts) {
    Bytes ff(8, 0xFF);
    EXPECT_EQ(LuaHelper::Int64ToString(Bytes(7, 1)), "0");
    EXPECT_EQ(LuaHelper::Int64ToString(std::nullopt), "0");
    // Eight bytes of 0xFF are -1 as a signed number and 2^64 - 1 as an unsigned one.
    EXPECT_EQ(LuaHelper::Int64ToString(ff), "-1");
    EXPECT_EQ(LuaHelper::UInt64ToString(ff), "18446744073709551615");
    EXPECT_EQ(LuaHelper::StringToInt64("-1"), ff);
    EXPECT_EQ(LuaHelper::StringToUInt64("18446744073709551615"), ff);
    // The lowest byte comes first: 258 = 2 + 1 * 256.
    EXPECT_EQ(LuaHelper::StringToInt64("258"), (Bytes{2, 1, 0, 0, 0, 0, 0, 0}));
    // The third text is 2^63, one more than the largest signed value. Leading spaces are refused
    // too.
    for (const char* bad : {"", "12x", "9223372036854775808", " 1"}) EXPECT_THROW(LuaHelper::StringToInt64(bad), std::invalid_argument) << bad;
}

TEST(LuaHelperTest, GuidTexts) {
    Bytes b(16);
    for (int i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(i);
    // Each half of eight bytes is written backwards: bytes 7 to 0, then 15 to 8.
    EXPECT_EQ(LuaHelper::GuidToString(b), "07060504030201000F0E0D0C0B0A0908");
    EXPECT_EQ(LuaHelper::StringToGuid("07060504030201000F0E0D0C0B0A0908"), b);
    EXPECT_EQ(LuaHelper::GuidToString(Bytes(15)), "");
    EXPECT_THROW(LuaHelper::StringToGuid("0706"), std::invalid_argument);
    // The length of 32 is right here; only the z is no hex digit.
    EXPECT_THROW(LuaHelper::StringToGuid("0706050403020100zF0E0D0C0B0A0908"), std::invalid_argument);
}

TEST(LuaHelperTest, DefinesPlatformAndNumbers) {
    EXPECT_TRUE(LuaHelper::IfDefine("RELEASE"));
    EXPECT_TRUE(LuaHelper::IfDefine("TW"));
    EXPECT_FALSE(LuaHelper::IfDefine("release"));
    EXPECT_EQ(LuaHelper::defines().size(), 7u);
    EXPECT_TRUE(LuaHelper::IsAndroidPlatform());
    EXPECT_FALSE(LuaHelper::IsEditor() || LuaHelper::IsIPhonePlatform() || LuaHelper::IsStandalone() || LuaHelper::IsMacOS());
    EXPECT_FLOAT_EQ(LuaHelper::SafeAreaScale(2400, 100, 2300), 2200.0f / 2400.0f);
    // The wider margin counts on both sides: left 0, right 2400 - 2300 = 100, so 2400 - 2 * 100 =
    // 2200.
    EXPECT_FLOAT_EQ(LuaHelper::SafeAreaScale(2400, 0, 2300), 2200.0f / 2400.0f);
    EXPECT_FLOAT_EQ(LuaHelper::Map(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(LuaHelper::Map(20, 0, 10, 0, 1), 2);  // not clamped
    // 1.0f has the bits 0x3F800000, stored lowest byte first.
    EXPECT_EQ(LuaHelper::FloatToBytes(1.0f), (Bytes{0, 0, 0x80, 0x3F}));
}

TEST(LuaHelperTest, TextAndEncodings) {
    // Upper case can lengthen a text, as ß becomes SS.
    EXPECT_EQ(LuaHelper::ToUpperCase("straße é"), "STRASSE É");
    EXPECT_EQ(LuaHelper::ToLowerCase("ÀB"), "àb");
    auto utf16 = LuaHelper::GetEncoding(1200);
    EXPECT_EQ(LuaHelper::StringToBytes(utf16, "hi"), (Bytes{'h', 0, 'i', 0}));
    // White space at both ends is trimmed after decoding.
    EXPECT_EQ(LuaHelper::GetString(LuaHelper::GetEncoding(65001), Bytes{' ', 'o', 'k', '\n'}), "ok");
    auto big5 = LuaHelper::GetEncoding(950);
    EXPECT_EQ(LuaHelper::GetString(big5, LuaHelper::StringToBytes(big5, "中文")), "中文");
}

TEST(LuaHelperTest, MixColorInterpolatesInHsv) {
    Engine::Color red{1, 0, 0, 1}, darkRed{0.5f, 0, 0, 0.3f};
    Engine::Color full = LuaHelper::MixColor(red, darkRed, 1, 1);
    EXPECT_FLOAT_EQ(full.r, 1);
    EXPECT_FLOAT_EQ(full.a, 1);
    Engine::Color none = LuaHelper::MixColor(red, darkRed, 0, 0);
    EXPECT_FLOAT_EQ(none.r, 0.5f);
    // The fourth argument alone moves r here, from 0.5 towards 1. Unclamped, a 2 would give 0.5 +
    // 2 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(LuaHelper::MixColor(red, darkRed, 0, 2).r, 1);  // clamped
}

TEST(LuaHelperScriptTest, HelpersAndOutHolders) {
    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    RegisterApplicationTypes(types, loaders);
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(types);
    auto run = [&](const char* code) { return vm.DoString(code).at(0).ToString(); };
    // IsAndroidPlatform is read as a property in scripts, without a call.
    EXPECT_EQ(run("return tostring(LuaHelper.IfDefine('TW')) .. tostring(LuaHelper.IsAndroidPlatform)"), "truetrue");
    EXPECT_EQ(run("return LuaHelper.Int64ToString(LuaHelper.StringToInt64('-2'))"), "-2");
    EXPECT_EQ(run("return LuaHelper.GetString(LuaHelper.GetEncoding(65001), ' x ')"), "x");
    EXPECT_EQ(run("local n = 0 LuaHelper.InvokeDelegate(function() n = n + 1 end) return n"), "1");
    // Reading LuaOut.Int32 twice gives the very same holder, not a new one each time.
    EXPECT_EQ(run("return tostring(rawequal(LuaOut.Int32, LuaOut.Int32)) .. tostring(LuaOut.Null) .. LuaOut.Vector3.value.x"),
              "truenil0");
    EXPECT_THROW(vm.DoString("LuaHelper.StringToInt64('x')"), Engine::Script::ScriptError);
    EXPECT_THROW(vm.DoString("LuaHelper.InvokeDelegate(nil)"), Engine::Script::ScriptError);
}

}  // namespace
}  // namespace Kestrune
