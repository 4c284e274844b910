/*
 * Formats each spdlog event and hands it to the engine log with a matching type and the current
 * tag. The tag travels beside the event in a thread-local pointer, which works because the sink
 * runs on the thread that logs.
 */
#include "kestrune/core/log/engine_console_sink.h"

#include <string_view>

#include "engine/log/debug.h"

namespace Kestrune::Log {
namespace {

thread_local const std::string* currentTag = nullptr;

Engine::LogType TypeOf(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::err:
        case spdlog::level::critical:
            return Engine::LogType::Error;
        case spdlog::level::warn:
            return Engine::LogType::Warning;
        default:
            return Engine::LogType::Log;
    }
}

}  // namespace

// Stores the address, not a copy, so the string must outlive the scope; previous_ lets scopes
// nest.
EngineConsoleSink::ScopedTag::ScopedTag(const std::string& tag) : previous_(currentTag) { currentTag = &tag; }

EngineConsoleSink::ScopedTag::~ScopedTag() { currentTag = previous_; }

void EngineConsoleSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::string_view line(formatted.data(), formatted.size());
    // Newline first, then carriage return, so that "\r\n" goes completely.
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    Engine::Debug::Write(TypeOf(msg.level), line, currentTag ? std::string_view(*currentTag) : std::string_view());
}

}  // namespace Kestrune::Log
