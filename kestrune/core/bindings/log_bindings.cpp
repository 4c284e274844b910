/*
 * Gives Lua the static functions of LogManager and its instance, with a range check on the level
 * of each message logged.
 */
#include <string>

#include <fmt/format.h>

#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/log/log_manager.h"
#include "kestrune/core/log/register_types.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Log::ELogLevel;
using Log::LogManager;

// An enum variable can hold numbers that match no named level, so the value is checked before
// LogManager sees it: 0 and 5 pass, -1 and 6 throw.
ELogLevel CheckedLevel(ELogLevel level) {
    int v = static_cast<int>(level);
    if (v < 0 || v > 5) throw Engine::Script::ArgError(fmt::format("log level {} is outside 0..5", v));
    return level;
}

}  // namespace

void RegisterLogScriptBindings(Engine::TypeRegistry& registry) {
    Log::RegisterCoreLogTypes(registry);
    Engine::Script::BindEnum<ELogLevel>(registry);
    // Stops a second binding of LogManager. The lookup depends on RegisterCoreLogTypes having run
    // above.
    if (registry.Get<LogManager>().script.holding != Engine::ScriptHolding::None) return;
    Bind<LogManager>(registry)
        .Static("Logger", [](ELogLevel level, const std::string& tag, const std::string& message) {
            LogManager::Logger(CheckedLevel(level), tag, message);
        })
        .Static("SetLogLevel", [](int logLevel) { LogManager::SetLogLevel(logLevel); })
        .Static("Initialize", [] { LogManager::Initialize(); });
    BindInstance<LogManager>(registry);
}

}  // namespace Kestrune::Bindings
