/*
 * Writes messages with colour tags to the engine console through spdlog. Logger checks the message
 * level, fetches the spdlog logger for the minimum level in force and passes the message on while
 * its tag is set for the thread. There is one logger per minimum level, made when first needed,
 * and they share one sink, so changing the level only picks another logger.
 */
#include "kestrune/core/log/console_logger.h"

#include <stdexcept>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>

#include "kestrune/core/log/engine_console_sink.h"

namespace Kestrune::Log {
namespace {

constexpr std::array<std::string_view, 6> kColorAy = {"#FFFFFF", "#349AFF", "#00FF43", "#ffff00", "#E35553", "#FF1E1A"};

// Indexed by ELogLevel value, like kColorAy; the order of both must follow the enum.
constexpr std::array<spdlog::level::level_enum, 6> kLevels = {
    spdlog::level::trace, spdlog::level::debug, spdlog::level::info,
    spdlog::level::warn,  spdlog::level::err,   spdlog::level::critical};

// The level as three upper-case letters: VRB DBG INF WRN ERR FTL.
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        std::string_view text = "INF";
        switch (msg.level) {
            case spdlog::level::trace: text = "VRB"; break;
            case spdlog::level::debug: text = "DBG"; break;
            case spdlog::level::info: text = "INF"; break;
            case spdlog::level::warn: text = "WRN"; break;
            case spdlog::level::err: text = "ERR"; break;
            case spdlog::level::critical: text = "FTL"; break;
            default: break;
        }
        dest.append(text.data(), text.data() + text.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperLevelFlag>(); }
};

int CheckedLevel(ELogLevel level) {
    const int value = static_cast<int>(level);
    if (value < 0 || value > 5)
        throw std::out_of_range("ConsoleLogger: log level " + std::to_string(value) + " is outside 0..5");
    return value;
}

// Built once and shared by the loggers. The '*' flag is added before set_pattern because the
// pattern is compiled there and must already know it. The sink lets every level through, which
// leaves the filtering to each logger's own level.
std::shared_ptr<spdlog::sinks::sink> ConsoleSink() {
    static const std::shared_ptr<spdlog::sinks::sink> sink = [] {
        auto s = std::make_shared<EngineConsoleSink>();
        auto formatter = std::make_unique<spdlog::pattern_formatter>();
        formatter->add_flag<UpperLevelFlag>('*').set_pattern("[%*] %v");
        s->set_formatter(std::move(formatter));
        s->set_level(spdlog::level::trace);
        return std::shared_ptr<spdlog::sinks::sink>(std::move(s));
    }();
    return sink;
}

}  // namespace

std::string_view ConsoleLogger::ColorOf(ELogLevel level) { return kColorAy[static_cast<size_t>(CheckedLevel(level))]; }

int ConsoleLogger::EffectiveLevel() const { return _logLevelInt >= 0 && _logLevelInt <= 5 ? _logLevelInt : kDefaultLevel; }

// Only looks: null means either a level outside 0..5 or a logger not created yet.
const spdlog::logger* ConsoleLogger::CachedLogger(int level) const {
    return level >= 0 && level <= 5 ? _loggerAy[static_cast<size_t>(level)].get() : nullptr;
}

// Indexes without a check, so the caller passes a value from EffectiveLevel.
spdlog::logger& ConsoleLogger::LoggerFor(int effective) {
    auto& slot = _loggerAy[static_cast<size_t>(effective)];
    if (!slot) {
        auto made = std::make_shared<spdlog::logger>("ConsoleLogger", ConsoleSink());
        made->set_level(kLevels[static_cast<size_t>(effective)]);
        slot = std::move(made);
    }
    return *slot;
}

void ConsoleLogger::Logger(ELogLevel level, const std::string& tag, const std::string& message) {
    // Checked before any filtering, so a bad level throws even if the message would have been
    // dropped.
    const int index = CheckedLevel(level);
    spdlog::logger& logger = LoggerFor(EffectiveLevel());
    // The tag text leaves two colours open and the message text closes them, one before the
    // message and one after. Tag "LogStart" at Info gives
    // "<color=#FFFFFF>LogStart<color=#00FF43>".
    const std::string tagText = "<color=#FFFFFF>" + tag + "<color=" + std::string(kColorAy[static_cast<size_t>(index)]) + ">";
    const std::string messageText = "</color>" + message + "</color>";
    // Keeps a pointer to tagText, which is declared earlier and so outlives it.
    EngineConsoleSink::ScopedTag scoped(tagText);
    // Passed as a string view, not a format string, so braces in a message stay as they are.
    logger.log(kLevels[static_cast<size_t>(index)], spdlog::string_view_t(messageText.data(), messageText.size()));
}

}  // namespace Kestrune::Log
