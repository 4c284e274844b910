#pragma once
// Command line of the kestrune executable.
#include <optional>
#include <string>
#include <vector>

namespace Kestrune::App {

// Exit codes of the executable.
enum ExitCode : int {
    kExitOk = 0,
    kExitBadArguments = 2,
    kExitContentNotFound = 3,
    kExitFatal = 4,
};

struct CommandLine {
    std::string contentDir = "content";
    std::string persistentDir;  // empty: the platform default
    std::optional<long> frames;  // stop after this many frames
    std::optional<double> fixedDt;  // deterministic clock interval; empty: real time
    std::string framePng;  // write the last frame's screen image here at exit; empty: none
    bool help = false;
};

// Parses argv (without the program name). Throws std::invalid_argument with a message naming
// the offending argument.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string Usage();

}  // namespace Kestrune::App
