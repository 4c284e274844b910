/*
 * Keeps the server endpoint on a component that survives scene loads and is reached through static
 * functions. Awake publishes the component in _instance, and the static getter and setter work on
 * it until OnDestroy withdraws it.
 */
#include "kestrune/network/connect/connect_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"

namespace Kestrune {

std::string ConnectHelper::GetConnectionEndpoint() {
    ConnectHelper* helper = _instance.Get();
    if (!helper) {
        Engine::Debug::LogError("ConnectHelper.GetConnectionEndpoint: no ConnectHelper is awake");
        return DefaultServerEndpoint;
    }
    // An empty endpoint counts as not set, so the component's own default is returned.
    return helper->serverEndpoint.empty() ? helper->defaultServerEndpoint : helper->serverEndpoint;
}

void ConnectHelper::SetConnectionEndpoint(const std::string& endpoint) {
    ConnectHelper* helper = _instance.Get();
    if (!helper) {
        Engine::Debug::LogError("ConnectHelper.SetConnectionEndpoint: no ConnectHelper is awake");
        return;
    }
    // With _useGameSetting off, the new endpoint is dropped silently.
    if (helper->_useGameSetting) helper->serverEndpoint = endpoint;
}

void ConnectHelper::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
    _instance = this;
}

void ConnectHelper::OnDestroy() {
    // A later Awake may have replaced the instance, and destroying the older component must not
    // clear the newer one.
    if (_instance.Get() == this) _instance = nullptr;
}

void RegisterConnectHelperTypes(Engine::TypeRegistry& registry) {
    registry.Register<ConnectHelper, Engine::Behaviour>("Kestrune.ConnectHelper")
        .Field("serverEndpoint", &ConnectHelper::serverEndpoint)
        .Field("_useGameSetting", &ConnectHelper::_useGameSetting)
        .Field("defaultServerEndpoint", &ConnectHelper::defaultServerEndpoint);
}

}  // namespace Kestrune
