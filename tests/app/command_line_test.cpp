/*
 * Checks how ParseCommandLine turns options and their values into fields, and that malformed input
 * throws std::invalid_argument.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace Kestrune::App {
namespace {

TEST(CommandLine, ParsesEveryOption) {
    auto line = ParseCommandLine({"--content", "c", "--persistent", "p", "--frames", "12", "--fixed-dt", "0.05"});
    EXPECT_EQ(line.contentDir, "c");
    EXPECT_EQ(line.persistentDir, "p");
    EXPECT_EQ(line.frames, 12);
    EXPECT_DOUBLE_EQ(*line.fixedDt, 0.05);
    EXPECT_FALSE(line.help);
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    // An absent option leaves an empty optional, distinct from a given number.
    EXPECT_FALSE(ParseCommandLine({}).frames.has_value());
}

TEST(CommandLine, RejectsBadArguments) {
    // Covers a missing value, a negative count, trailing characters, unusable step values and an
    // unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "3x"}, {"--fixed-dt", "0"},
        {"--fixed-dt", "nan"}, {"--fixed-dt", "1e9"}, {"--content"}, {"--bogus"},
    };
    for (const auto& args : cases) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument) << args[0];
}

}  // namespace
}  // namespace Kestrune::App
