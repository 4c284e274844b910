#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Severity of an engine log message.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log" or "Exception".
std::string_view LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    // Optional console tag; empty for untagged messages.
    std::string tag;
};

}  // namespace Engine
