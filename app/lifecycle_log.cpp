/*
 * Logs the engine callbacks it overrides with the object's name and the frame count. Update also
 * keeps its own count, which drives the periodic lines and the quit request, and registration
 * exposes both intervals as named fields.
 */
#include "app/lifecycle_log.h"

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"

namespace Kestrune::App {
namespace {

void Write(const LifecycleLog& self, std::string_view step) {
    Engine::Debug::Log(fmt::format("[{}] {} (frame {})", self.gameObject()->name(), step, Engine::Time::frameCount()));
}

}  // namespace

void LifecycleLog::Awake() { Write(*this, "Awake"); }
void LifecycleLog::OnEnable() { Write(*this, "OnEnable"); }
void LifecycleLog::Start() { Write(*this, "Start"); }

void LifecycleLog::Update() {
    ++updates_;
    // Counts this component's own updates, so 30 logs at its updates 30, 60 and 90. The test for >
    // 0 also keeps the modulo from dividing by zero.
    if (logEveryFrames > 0 && updates_ % logEveryFrames == 0)
        Write(*this, fmt::format("Update #{} at {:.2f} s", updates_, Engine::Time::time()));
    // Equality, not >=, so updates that still arrive after the request do not repeat it.
    if (quitAfterFrames > 0 && updates_ == quitAfterFrames) {
        Write(*this, "quit requested");
        Engine::Application::Quit();
    }
}

void LifecycleLog::OnApplicationFocus(bool hasFocus) { Write(*this, fmt::format("OnApplicationFocus({})", hasFocus)); }
void LifecycleLog::OnApplicationPause(bool paused) { Write(*this, fmt::format("OnApplicationPause({})", paused)); }
void LifecycleLog::OnApplicationQuit() { Write(*this, "OnApplicationQuit"); }
void LifecycleLog::OnDestroy() { Write(*this, "OnDestroy"); }

void LifecycleLog::RegisterType(Engine::TypeRegistry& registry) {
    registry.Register<LifecycleLog, Engine::Behaviour>("Kestrune.App.LifecycleLog")
        .Field("quitAfterFrames", &LifecycleLog::quitAfterFrames)
        .Field("logEveryFrames", &LifecycleLog::logEveryFrames);
}

}  // namespace Kestrune::App
