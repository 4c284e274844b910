/*
 * Registers the logging types under the names that settings and scripts refer to them by, after
 * the base types they build on. The link from ConsoleLogger to IDebugLogger matters because
 * LoggerSetting creates its logger through that interface.
 */
#include "kestrune/core/log/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/core/log/console_logger.h"
#include "kestrune/core/log/log_manager.h"
#include "kestrune/core/log/logger_setting.h"

namespace Kestrune::Log {

void RegisterCoreLogTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    registry.RegisterEnum<ELogLevel>("Kestrune.Log.ELogLevel")
        .Value("Trace", ELogLevel::Trace)
        .Value("Debug", ELogLevel::Debug)
        .Value("Info", ELogLevel::Info)
        .Value("Warn", ELogLevel::Warn)
        .Value("Error", ELogLevel::Error)
        .Value("Fatal", ELogLevel::Fatal);
    registry.Register<IDebugLogger>("Kestrune.Log.IDebugLogger");
    registry.Register<ConsoleLogger>("Kestrune.Log.ConsoleLogger").Implements<IDebugLogger>();
    // The field is private; this function is a friend of LoggerSetting so it can register it.
    registry.Register<LoggerSetting, Engine::SettingsAsset>("Kestrune.Log.LoggerSetting")
        .Field("_LoggerType", &LoggerSetting::_LoggerType);
    registry.Register<LogManager, Engine::Behaviour>("Kestrune.Log.LogManager");
}

}  // namespace Kestrune::Log
