/*
 * Forwards log calls to the configured logger, or to a console logger while there is none. Resolve
 * runs on every call, so the switch happens on the first call that finds a configured logger,
 * which then stays until Reset.
 */
#include "kestrune/core/log/log_manager.h"

#include "kestrune/core/log/console_logger.h"
#include "kestrune/core/log/logger_setting.h"

namespace Kestrune::Log {
namespace {

struct State {
    std::shared_ptr<IDebugLogger> configured;  // from LoggerSetting
    std::shared_ptr<IDebugLogger> fallback;    // used until `configured` exists
    std::optional<int> level;                  // the last SetLogLevel, carried to `configured`
    bool warned = false;                       // the unloaded settings were reported once
};

State& Shared() {
    static State state;
    return state;
}

IDebugLogger& Resolve() {
    State& s = Shared();
    if (s.configured) return *s.configured;
    // Only the first try goes through Instance(); later ones use Loaded(), so missing settings
    // aren't reported on every log call.
    LoggerSetting* setting = s.warned ? LoggerSetting::Loaded() : LoggerSetting::Instance();
    s.warned = true;
    if (setting) {
        if (auto logger = setting->LoggerType()) {
            s.configured = std::move(logger);
            // Hands over a level set while the fallback was in use.
            if (s.level) s.configured->SetLogLevel(*s.level);
            s.fallback.reset();
            return *s.configured;
        }
    }
    if (!s.fallback) {
        s.fallback = std::make_shared<ConsoleLogger>();
        if (s.level) s.fallback->SetLogLevel(*s.level);
    }
    return *s.fallback;
}

}  // namespace

IDebugLogger& LogManager::logSetting() { return Resolve(); }

void LogManager::Logger(ELogLevel level, const std::string& tag, const std::string& message) {
    Resolve().Logger(level, tag, message);
}

void LogManager::SetLogLevel(int logLevel) {
    // Stored before resolving, so a logger created later still gets it.
    Shared().level = logLevel;
    Resolve().SetLogLevel(logLevel);
}

void LogManager::Initialize() { Logger(ELogLevel::Info, "LogStart", "Start"); }

// Also forgets the stored level and lets missing settings be reported again.
void LogManager::Reset() { Shared() = State{}; }

}  // namespace Kestrune::Log
