#pragma once
// Main: the main scene's start-up controller. Shows the patch screen, loads the settings the
// client needs, applies the sound settings, starts the title music and wires the patch screen,
// then runs the start-up state machine once per frame: resource check, script host, Complete.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "kestrune/integration/startup/startup_services.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class Main final : public Engine::Behaviour {
public:
    enum class State : uint8_t { None = 0, ResourceInitialize = 1, LuaInitialize = 2, Complete = 3 };

    static State CurrentState() { return _currentState; }
    static void SetCurrentState(State state) { _currentState = state; }
    // The next frame runs the resource check again.
    static void Restart() { _currentState = State::None; }

    // The services every Main uses (default: the client's own, made on first use).
    static void SetServices(std::shared_ptr<IStartupServices> services);

    Engine::Ref<Engine::GameObject> _KesUI;
    std::string _logTag = "Main";

    bool ScriptableInited() const { return _scriptableInited; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Routine StartRoutine();
    void ShowPatchTexts();
    static IStartupServices& Services();

    static inline State _currentState = State::None;
    static inline std::shared_ptr<IStartupServices> _services;
    bool _scriptableInited = false;
};

void RegisterMainTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
