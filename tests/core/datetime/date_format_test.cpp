/*
 * Checks how dates are turned into text by custom patterns, standard one-letter forms and the
 * device culture. Most tests choose the culture through an override and format one fixed date, so
 * results don't depend on the host's language. The last test sets no override and reads the
 * culture from environment variables instead.
 */
#include <gtest/gtest.h>

#include "kestrune/core/datetime/date_format.h"
#include "kestrune/core/datetime/device_environment.h"
#include "kestrune/core/datetime/lua_date_time.h"

namespace Kestrune::DateTimeUtil {
namespace {

struct FormatCase {
    const char* culture;
    const char* pattern;
    const char* expected;
};

class DateFormatTest : public ::testing::Test {
protected:
    // The override outlives a single test, so it is dropped here to keep one test's culture out of
    // the next.
    void TearDown() override { SetDeviceCultureOverride(std::nullopt); }
};

// 2024-03-05 (a Tuesday) 14:07:09.045
const LuaDate kDate{2024, 3, 5, 14, 7, 9, 45};

TEST_F(DateFormatTest, CustomPatternsInTheDeviceCulture) {
    // With 45 ms, FFF prints 045, but a single F sees a zero tenth and drops both the digit and
    // the point before it. The zzz row needs a device zone eight hours east of UTC.
    const FormatCase cases[] = {
        {"en_US", "yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 14:07:09.045"},
        {"en_US", "hh:mm tt", "02:07 PM"},
        {"en_US", "h:m:s t", "2:7:9 P"},
        {"en_US", "ddd, MMM d yy", "Tue, Mar 5 24"},
        {"en_US", "dddd MMMM", "Tuesday March"},
        {"en_US", "yyyy/MM/dd", "2024/03/05"},
        {"en_US", "'Day' d \"of\" M", "Day 5 of 3"},
        {"en_US", "ss\\s %d", "09s 5"},
        {"en_US", "ss.FFF|ss.F", "09.045|09"},
        {"en_US", "fffffff", "0450000"},
        {"en_US", "yyyyy gg", "02024 AD"},
        {"en_US", "zzz|zz|z K", "+08:00|+08|+8 "},
        {"zh_TW", "yyyy年M月d日 dddd tt hh:mm", "2024年3月5日 星期二 下午 02:07"},
        {"zh_TW", "ddd MMMM", "週二 3月"},
        {"zh_TW", "yyyy/MM/dd HH:mm:ss", "2024/03/05 14:07:09"},
    };
    for (const auto& c : cases) {
        SetDeviceCultureOverride(c.culture);
        EXPECT_EQ(LuaDateTime::ToString(c.pattern, kDate), c.expected) << c.culture << " " << c.pattern;
    }
}

TEST_F(DateFormatTest, StandardAndGeneralForms) {
    SetDeviceCultureOverride("en_US");
    EXPECT_EQ(LuaDateTime::ToString("s", kDate), "2024-03-05T14:07:09");
    EXPECT_EQ(LuaDateTime::ToString("o", kDate), "2024-03-05T14:07:09.0450000");
    EXPECT_EQ(LuaDateTime::ToString("r", kDate), "Tue, 05 Mar 2024 14:07:09 GMT");
    const std::string general = LuaDateTime::ToString("", kDate);
    EXPECT_EQ(general, LuaDateTime::ToString("G", kDate));
    // Only fragments are compared, which leaves the separators and the day-half marker free to
    // vary with locale data.
    EXPECT_NE(general.find("3/5/24"), std::string::npos) << general;
    EXPECT_NE(general.find("2:07:09"), std::string::npos) << general;
    SetDeviceCultureOverride("zh_TW");
    const std::string zh = LuaDateTime::ToString("", 2024, 3, 5, 14, 7, 9, 45);
    EXPECT_NE(zh.find("2024/3/5"), std::string::npos) << zh;
    EXPECT_NE(zh.find("下午"), std::string::npos) << zh;
}

TEST_F(DateFormatTest, InvalidPatternsFail) {
    // The failures are an open quote, a trailing backslash, a percent sign with no usable letter,
    // eight f where seven is the limit, and an unknown one-letter form.
    for (const char* p : {"'unterminated", "yyyy\\", "%", "%%", "ffffffff", "q"}) {
        EXPECT_THROW(LuaDateTime::ToString(p, kDate), FormatError) << p;
    }
    // The pattern is valid here, so the error comes from 30 February and has a different type.
    EXPECT_THROW(LuaDateTime::ToString("yyyy", LuaDate{2024, 2, 30}), std::out_of_range);
}

TEST_F(DateFormatTest, CultureFromTheEnvironment) {
    ::setenv("LANG", "zh_TW.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    // LC_ALL and LC_TIME take precedence over LANG, so they had to be cleared for LANG to count.
    EXPECT_STREQ(DeviceCulture().getName(), "zh_TW");
    ::setenv("LC_ALL", "C", 1);
    // LANG still says zh_TW, which shows that LC_ALL wins.
    EXPECT_STREQ(DeviceCulture().getName(), "en_US_POSIX");
    ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace Kestrune::DateTimeUtil
