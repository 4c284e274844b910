/*
 * Turns the argument list into a CommandLine in one pass from left to right, and holds the usage
 * text. A flag that takes a value pulls the next argument through a shared index, numbers are
 * checked before they are stored, and the first bad argument ends the parse with
 * std::invalid_argument. Absent flags leave the struct's defaults in place; a repeated flag
 * overwrites its earlier value.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Kestrune::App {
namespace {

// Moves the caller's index onto the value, so the loop's own ++i then steps past it. The value is
// taken as it stands: "--content --help" names a folder "--help".
std::string Value(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
    return args[++i];
}

long ParseFrames(const std::string& flag, const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" fails because end stops at the x; empty text and overflow fail through ec. Zero
    // passes.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        throw std::invalid_argument(flag + " expects a non-negative whole number, got \"" + text + "\"");
    return value;
}

double ParseSeconds(const std::string& flag, const std::string& text) {
    double value = 0;
    size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // For empty text used equals the size, but value is still 0 and the range check rejects
        // it.
        used = 0;
    }
    // NaN would slip through both comparisons, so isfinite has to catch it.
    if (used != text.size() || !std::isfinite(value) || value <= 0 || value > 10)
        throw std::invalid_argument(flag + " expects seconds in (0, 10], got \"" + text + "\"");
    return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--content") {
            line.contentDir = Value(args, i);
        } else if (arg == "--persistent") {
            line.persistentDir = Value(args, i);
        } else if (arg == "--frames") {
            line.frames = ParseFrames(arg, Value(args, i));
        } else if (arg == "--frame-png") {
            line.framePng = Value(args, i);
        } else if (arg == "--fixed-dt") {
            line.fixedDt = ParseSeconds(arg, Value(args, i));
        } else {
            throw std::invalid_argument("unknown argument \"" + arg + "\"");
        }
    }
    return line;
}

std::string Usage() {
    return "usage: kestrune [--content DIR] [--persistent DIR] [--frames N] [--fixed-dt S] [--frame-png FILE] [--help]\n"
           "  --content DIR     built-in content folder (default: ./content)\n"
           "  --persistent DIR  persistent-data folder (default: $XDG_DATA_HOME/kestrune)\n"
           "  --frames N        stop after N frames (default: run until the application quits)\n"
           "  --fixed-dt S      deterministic clock, S seconds per frame (default: real time)\n"
           "  --frame-png FILE  write the last frame's screen image as PNG at exit (rendered with the\n"
           "                    built-in bloom renderer when the content has no render pipeline)\n"
           "exit codes: 0 clean quit, 2 bad arguments, 3 content not found, 4 fatal error\n";
}

}  // namespace Kestrune::App
