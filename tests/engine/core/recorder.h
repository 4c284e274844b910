#pragma once
// A behaviour that writes every lifecycle notice it receives to a shared log.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace EngineTest {

using Log = std::vector<std::string>;

class Recorder : public Engine::Behaviour {
public:
    Log* log = nullptr;
    std::string tag = "r";
    std::function<void(Recorder&)> onUpdate;  // optional extra work in Update

    void Note(const std::string& what) {
        if (log) log->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Adds a Recorder logging to `log` under `tag`.
inline Recorder* AddRecorder(Engine::GameObject& go, Log& log, std::string tag) {
    // Set the log before Awake can run: attach to an inactive object, then restore.
    const bool wasActive = go.activeSelf();
    go.SetActive(false);
    auto* r = go.AddComponent<Recorder>();
    r->log = &log;
    r->tag = std::move(tag);
    go.SetActive(wasActive);
    return r;
}

}  // namespace EngineTest
