#pragma once
// A behaviour that writes its lifecycle to the engine log and can quit the application after a
// number of frames; the built-in first scene uses it.
#include "engine/core/component.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::App {

class LifecycleLog : public Engine::Behaviour {
public:
    int quitAfterFrames = 0;  // 0: never
    int logEveryFrames = 30;  // 0: no per-frame lines

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void RegisterType(Engine::TypeRegistry& registry);

private:
    int updates_ = 0;
};

}  // namespace Kestrune::App
