#pragma once
// The logging settings asset: names the IDebugLogger implementation, created once.
#include <memory>

#include "engine/types/serialized_type.h"
#include "kestrune/core/base/scriptable_singleton.h"
#include "kestrune/core/log/i_debug_logger.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Log {

class LoggerSetting final : public ScriptableSingleton<LoggerSetting> {
public:
    // The logger made from _LoggerType on first read; none when the type is missing or is not
    // an IDebugLogger.
    std::shared_ptr<IDebugLogger> LoggerType();

    const Engine::SerializedType& LoggerTypeName() const { return _LoggerType; }
    void SetLoggerTypeName(Engine::SerializedType type) {
        _LoggerType = std::move(type);
        _Logger.reset();
    }

private:
    friend void RegisterCoreLogTypes(Engine::TypeRegistry& registry);
    Engine::SerializedType _LoggerType;
    std::shared_ptr<IDebugLogger> _Logger;
};

}  // namespace Kestrune::Log
