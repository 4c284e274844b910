/*
 * Sends lines through ConsoleLogger and inspects what reaches the engine log, using a LogCapture
 * that must exist before the call. The tests fix the line format, the mapping of levels to
 * letters, colours and engine types, the minimum-level filter and the reuse of cached loggers.
 * Colour markup is split across two fields: the tag opens two colour elements and the message
 * closes both, so an entry is balanced only when the tag is printed before the message.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/log/log_capture.h"
#include "kestrune/core/log/console_logger.h"

namespace Kestrune::Log::Tests {
namespace {

struct LevelRow {
    ELogLevel level;
    const char* letters;
    const char* color;
    Engine::LogType type;
};

// Rows run in rising severity, and a row's index is the number SetLogLevel takes for that level.
// Six levels map to three engine types, with Trace, Debug and Info sharing Log. Colours are
// compared as text, so the lower case of Warn's value matters.
const LevelRow kLevels[] = {
    {ELogLevel::Trace, "VRB", "#FFFFFF", Engine::LogType::Log},
    {ELogLevel::Debug, "DBG", "#349AFF", Engine::LogType::Log},
    {ELogLevel::Info, "INF", "#00FF43", Engine::LogType::Log},
    {ELogLevel::Warn, "WRN", "#ffff00", Engine::LogType::Warning},
    {ELogLevel::Error, "ERR", "#E35553", Engine::LogType::Error},
    {ELogLevel::Fatal, "FTL", "#FF1E1A", Engine::LogType::Error},
};

TEST(ConsoleLoggerTest, InfoLineShapeAndTag) {
    ConsoleLogger logger;
    logger.SetLogLevel(0);
    Engine::LogCapture log;
    logger.Logger(ELogLevel::Info, "Main", "Start");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "[INF] </color>Start</color>");
    EXPECT_EQ(log.Entries()[0].tag, "<color=#FFFFFF>Main<color=#00FF43>");
}

TEST(ConsoleLoggerTest, EveryLevelAtTraceMinimum) {
    ConsoleLogger logger;
    logger.SetLogLevel(0);
    for (const LevelRow& row : kLevels) {
        // A fresh capture for each row keeps the current line at index 0.
        Engine::LogCapture log;
        logger.Logger(row.level, "T", "m");
        ASSERT_EQ(log.Count(), 1u) << row.letters;
        const Engine::LogEntry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, std::string("[") + row.letters + "] </color>m</color>");
        EXPECT_EQ(entry.tag, std::string("<color=#FFFFFF>T<color=") + row.color + ">");
        EXPECT_EQ(entry.type, row.type);
        EXPECT_EQ(ConsoleLogger::ColorOf(row.level), row.color);
    }
}

TEST(ConsoleLoggerTest, MinimumLevelFiltersBelowIt) {
    // Before any SetLogLevel, and for a value outside 0..5, only Error and Fatal pass.
    for (int setting : {-100, 4, 9}) {
        ConsoleLogger logger;
        // -100 only marks the round that leaves the level unset and is never passed to the logger.
        if (setting != -100) logger.SetLogLevel(setting);
        Engine::LogCapture log;
        for (const LevelRow& row : kLevels) logger.Logger(row.level, "T", row.letters);
        ASSERT_EQ(log.Count(), 2u) << setting;
        EXPECT_EQ(log.Entries()[0].message, "[ERR] </color>ERR</color>");
        EXPECT_EQ(log.Entries()[1].message, "[FTL] </color>FTL</color>");
    }
    ConsoleLogger logger;
    logger.SetLogLevel(3);
    Engine::LogCapture log;
    for (const LevelRow& row : kLevels) logger.Logger(row.level, "T", "m");
    // Minimum 3 lets Warn, Error and Fatal through, because the minimum itself passes.
    EXPECT_EQ(log.Count(), 3u);
}

// Both short forms log at Info, so a minimum of 2 is just low enough to show them. With one
// argument the tag text is empty, but its colour markup is still written. Braces have to survive
// because the text is a finished message and not a format template.
TEST(ConsoleLoggerTest, ShortFormsAndBracesPrintedUnchanged) {
    ConsoleLogger logger;
    logger.SetLogLevel(2);
    Engine::LogCapture log;
    logger.Logger("Net", "{0} of {Count}");
    logger.Logger("bare {}");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "[INF] </color>{0} of {Count}</color>");
    EXPECT_EQ(entries[0].tag, "<color=#FFFFFF>Net<color=#00FF43>");
    EXPECT_EQ(entries[1].message, "[INF] </color>bare {}</color>");
    EXPECT_EQ(entries[1].tag, "<color=#FFFFFF><color=#00FF43>");
}

// 6 and -1 lie just outside the levels. No minimum is set, so the call must throw and not merely
// drop the line as filtered.
TEST(ConsoleLoggerTest, LevelOutsideTheTableIsAnError) {
    ConsoleLogger logger;
    Engine::LogCapture log;
    EXPECT_THROW(logger.Logger(static_cast<ELogLevel>(6), "T", "m"), std::out_of_range);
    EXPECT_THROW(logger.Logger(static_cast<ELogLevel>(-1), "T", "m"), std::out_of_range);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ConsoleLoggerTest, SwitchingLevelsReusesTheirLoggers) {
    ConsoleLogger logger;
    Engine::LogCapture log;
    logger.SetLogLevel(0);
    logger.Logger(ELogLevel::Error, "T", "m");
    const auto* trace = logger.CachedLogger(0);
    ASSERT_NE(trace, nullptr);
    // The cache is indexed by minimum level, not by the level of the message: an Error was logged
    // under minimum 0, yet slot 4 is still empty.
    EXPECT_EQ(logger.CachedLogger(4), nullptr);
    logger.SetLogLevel(4);
    logger.Logger(ELogLevel::Error, "T", "m");
    const auto* error = logger.CachedLogger(4);
    ASSERT_NE(error, nullptr);
    logger.SetLogLevel(0);
    logger.Logger(ELogLevel::Error, "T", "m");
    // Equal addresses show that going back to a level finds its earlier logger instead of building
    // another.
    EXPECT_EQ(logger.CachedLogger(0), trace);
    EXPECT_EQ(logger.CachedLogger(4), error);
    EXPECT_EQ(log.Count(), 3u);
}

}  // namespace
}  // namespace Kestrune::Log::Tests
