#pragma once
// ConsoleLogger: coloured rich-text lines to the engine console through spdlog, shaped
// "[{Level:u3}] {Message:lj}{NewLine}{Exception}", e.g. "[INF] </color>Start</color>", with the
// tag "<color=#FFFFFF><tag><color=<level colour>>" as the console tag. The minimum level is
// Error until SetLogLevel gives one in 0..5.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "kestrune/core/log/i_debug_logger.h"

namespace spdlog {
class logger;
}

namespace Kestrune::Log {

class ConsoleLogger : public IDebugLogger {
public:
    static constexpr int kDefaultLevel = 4;  // Error

    // std::out_of_range for a level outside 0..5.
    void Logger(ELogLevel level, const std::string& tag, const std::string& message) override;
    void Logger(const std::string& tag, const std::string& message) { Logger(ELogLevel::Info, tag, message); }
    void Logger(const std::string& message) { Logger(ELogLevel::Info, std::string(), message); }
    // Stores the minimum level; a value outside 0..5 means Error. Created loggers stay cached.
    void SetLogLevel(int logLevel) override { _logLevelInt = logLevel; }

    // The minimum level in force: the stored one when in 0..5, else Error.
    int EffectiveLevel() const;
    // The colour of a message level ("#FFFFFF" for Trace ...); std::out_of_range outside 0..5.
    static std::string_view ColorOf(ELogLevel level);
    // The structured logger of a minimum level, created on first use (for tests: identity).
    const spdlog::logger* CachedLogger(int level) const;

private:
    spdlog::logger& LoggerFor(int effective);

    std::array<std::shared_ptr<spdlog::logger>, 6> _loggerAy;
    int _logLevelInt = -1;
};

}  // namespace Kestrune::Log
