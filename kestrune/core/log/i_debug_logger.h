#pragma once
#include <string>

#include "kestrune/core/log/log_level.h"

namespace Kestrune::Log {

// A logger that LogManager forwards to; named by LoggerSetting.
class IDebugLogger {
public:
    virtual ~IDebugLogger() = default;
    virtual void Logger(ELogLevel level, const std::string& tag, const std::string& message) = 0;
    virtual void SetLogLevel(int logLevel) = 0;
};

}  // namespace Kestrune::Log
