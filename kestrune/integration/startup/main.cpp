/*
 * Brings the main scene up in two stages that share _scriptableInited and the static
 * _currentState. StartRoutine fills in the patch screen's texts, waits for the settings, then
 * applies them and wires the services. Update stays idle until the flag is set, then moves the
 * state on by at most one step per frame. All outside work goes through IStartupServices, so this
 * code holds only the order of the steps.
 */
#include "kestrune/integration/startup/main.h"

#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/text/ui_text.h"

namespace Kestrune {
namespace {

using Log::ELogLevel;

Engine::GameObject* FindPath(Engine::GameObject* root, std::string_view path) {
    Engine::Transform* t = root ? root->transform() : nullptr;
    Engine::Transform* found = t ? t->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

// A missing panel, object or text widget all end in the same exception, which names the path
// looked for.
void SetText(Engine::GameObject* panel, std::string_view path, std::string text) {
    Engine::GameObject* object = FindPath(panel, path);
    UI::UIText* widget = object ? object->GetComponent<UI::UIText>() : nullptr;
    if (!widget) throw std::runtime_error("the patch screen has no text at UIPatch/" + std::string(path));
    widget->SetText(std::move(text));
}

}  // namespace

// Set the services before Start: StartRoutine keeps a plain reference across its wait. Passing
// null makes the next use create the default ones.
void Main::SetServices(std::shared_ptr<IStartupServices> services) { _services = std::move(services); }

IStartupServices& Main::Services() {
    if (!_services) _services = MakeStartupServices();
    return *_services;
}

void Main::Awake() {
    if (Engine::GameObject* ui = _KesUI.Get()) ui->SetActive(true);
}

void Main::Start() { StartCoroutine(StartRoutine()); }

void Main::ShowPatchTexts() {
    Engine::GameObject* panel = FindPath(_KesUI.Get(), "UIPatch");
    if (!panel) throw std::runtime_error("the UI root has no UIPatch panel");
    SetText(panel, "Image_Mask/Text_Message", Services().GetUIPatchText("UIManagerDefaultMessages"));
    SetText(panel, "Image_Mask/Text_Tip", "");
}

Engine::Routine Main::StartRoutine() {
    IStartupServices& services = Services();
    try {
        ShowPatchTexts();
    } catch (...) {
        // Without its texts the patch screen is unusable, so start-up stops here;
        // _scriptableInited stays false and Update never leaves its first line.
        Engine::Debug::LogException(std::current_exception());
        co_return;
    }
    // ApplySettings and the steps after it read these assets, so they come after the wait.
    co_yield services.LoadSettings();
    try {
        services.ApplySettings();
        // Set before the remaining steps, so if one of them throws, the error is logged and Update
        // still runs the state machine.
        _scriptableInited = true;
        services.Log(ELogLevel::Info, "Start");
        services.PlayTitleMusic();
        services.SetGameServerEndpoint();
        services.Log(ELogLevel::Debug, "UserName : " + services.UserName());
        services.WirePatchScreen();
        services.InitGraphics();
        // The state is static and may still hold Complete from an earlier Main, so it is put back
        // to the beginning.
        _currentState = State::None;
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void Main::Update() {
    if (!_scriptableInited) return;
    IStartupServices& services = Services();
    switch (_currentState) {
        case State::None:
            // The state changes before the check begins, so BeginResourceCheck is called once per
            // pass and later frames only poll.
            _currentState = State::ResourceInitialize;
            services.Log(ELogLevel::Info, "Check For Resource Updates");
            services.BeginResourceCheck();
            break;
        case State::ResourceInitialize:
            // Polled each frame; the state stays here until the resources are ready.
            if (!services.ResourcesInitialized()) break;
            _currentState = State::LuaInitialize;
            services.Log(ELogLevel::Info, "Start Script Initialization");
            // A restart after Complete keeps the running host: one script machine per process.
            if (!services.ScriptHostRunning()) services.StartScriptHost();
            break;
        case State::LuaInitialize:
            _currentState = State::Complete;
            services.Log(ELogLevel::Info, "Start Script Logic");
            break;
        case State::Complete:
            break;
    }
}

void RegisterMainTypes(Engine::TypeRegistry& registry) {
    if (registry.Of<Main>()) return;
    registry.Register<Main, Engine::Behaviour>("Kestrune.Main")
        .Field("_KesUI", &Main::_KesUI)
        .Field("_logTag", &Main::_logTag);
    registry.RegisterEnum<Main::State>("Kestrune.Main.State")
        .Value("None", Main::State::None)
        .Value("ResourceInitialize", Main::State::ResourceInitialize)
        .Value("LuaInitialize", Main::State::LuaInitialize)
        .Value("Complete", Main::State::Complete);
}

}  // namespace Kestrune
