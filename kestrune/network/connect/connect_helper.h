#pragma once
// Keeps the game-server endpoint string across scene loads. Start-up stores the game settings'
// server address with SetConnectionEndpoint; the scripts read it back for KesConnect.Connect.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class ConnectHelper final : public Engine::Behaviour {
public:
    // The built-in development server; the default of `defaultServerEndpoint`.
    static constexpr const char* DefaultServerEndpoint = "tcp://127.0.0.1:61770";

    // `serverEndpoint`, else `defaultServerEndpoint` when that is empty. Without an awake helper
    // it logs an error and returns the built-in default.
    static std::string GetConnectionEndpoint();
    // Stores the endpoint when `_useGameSetting` is true; without an awake helper it logs an error.
    static void SetConnectionEndpoint(const std::string& endpoint);

    static ConnectHelper* Instance() { return _instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    std::string serverEndpoint;
    bool _useGameSetting = true;
    // The endpoint used while none is configured (a setting of the component).
    std::string defaultServerEndpoint = DefaultServerEndpoint;

private:
    static inline Engine::Ref<ConnectHelper> _instance;
};

void RegisterConnectHelperTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
