/*
 * Creates the configured logger by its type and keeps it for later calls. A failed creation is
 * logged and not remembered, so the next call tries again.
 */
#include "kestrune/core/log/logger_setting.h"

#include "engine/log/debug.h"
#include "engine/types/type_registry.h"

namespace Kestrune::Log {

std::shared_ptr<IDebugLogger> LoggerSetting::LoggerType() {
    if (_Logger) return _Logger;
    const Engine::TypeInfo* type = _LoggerType.Value();
    if (!type) return nullptr;
    std::string error;
    _Logger = Engine::TypeRegistry::Instance().CreateShared<IDebugLogger>(*type, &error);
    if (!_Logger) Engine::Debug::LogError("LoggerSetting: " + error);
    return _Logger;
}

}  // namespace Kestrune::Log
