#pragma once
// LogManager: the logging facade. Every call goes to the IDebugLogger that LoggerSetting names.
// Until that logger is available (settings not loaded, no usable type) calls go to a console
// logger at its default level, and the settings are consulted again on later calls.
#include <memory>
#include <optional>
#include <string>

#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/core/log/i_debug_logger.h"

namespace Kestrune::Log {

class LogManager final : public MonoSingleton<LogManager> {
public:
    static void Logger(ELogLevel level, const std::string& tag, const std::string& message);
    static void SetLogLevel(int logLevel);
    // Logs (Info, "LogStart", "Start").
    static void Initialize();

    // The logger calls go to now.
    static IDebugLogger& logSetting();
    // Forgets the logger in use; the next call resolves it again.
    static void Reset();
};

}  // namespace Kestrune::Log
