#pragma once

#include <exception>
#include <functional>
#include <string_view>

#include "engine/log/log_type.h"

namespace Engine {

// Receives every log entry; may be called from any thread, one entry at a time per sink.
using LogSink = std::function<void(const LogEntry&)>;
using LogSinkId = unsigned long long;

// The engine log. All functions are thread-safe.
namespace Debug {

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogException(std::string_view message);
// Logs the exception's what().
void LogException(const std::exception& exception);
// Logs the exception held; "Unknown exception" when it is not a std::exception.
void LogException(std::exception_ptr exception);
// Any level, with an optional console tag.
void Write(LogType type, std::string_view message, std::string_view tag = {});

// Adds a sink after the existing ones; returns its id for RemoveSink.
LogSinkId AddSink(LogSink sink);
// False when the id is unknown. Once it returns, the sink receives no further entries.
bool RemoveSink(LogSinkId id);

// The built-in sink writes "[<type>] message" (tag: "[<type>] tag: message") to stderr.
void SetDefaultSinkEnabled(bool enabled);
bool IsDefaultSinkEnabled();

}  // namespace Debug
}  // namespace Engine
