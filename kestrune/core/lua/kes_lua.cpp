/*
 * Hosts the Lua machine as a component and passes engine events on to script functions. Awake
 * builds the machine in StartMachine, then runs Main.lua and its Main function; after that the
 * frame methods call the script function first and the frame driver second. The static methods
 * reach the machine through Instance(), which is null unless the host is running, so they do
 * nothing before the start or after Close. Close is the single way down, shared by quit,
 * destruction and a failed start.
 */
#include "kestrune/core/lua/kes_lua.h"

#include <exception>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/script/call.h"
#include "engine/script/frame_driver.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "engine/render/camera.h"
#include "kestrune/core/base/persistent_event.h"
#include "kestrune/core/bindings/io_bindings.h"
#include "kestrune/core/lua/lua_const.h"
#include "kestrune/core/lua/lua_log.h"

namespace Kestrune {
namespace {

// Null means the default registry. It is read while the machine starts, so it must be set before
// Initialize.
Engine::TypeRegistry* g_registry = nullptr;

// The persistent calls of content events, through the script classes: target:method([argument]).
constexpr const char* kPersistentCall = R"lua(
return function(target, method, hasArgument, argument)
  local f = target[method]
  if type(f) ~= "function" then error("no method '" .. method .. "' on " .. tostring(target), 0) end
  if hasArgument then f(target, argument) else f(target) end
end
)lua";

// The engine's per-frame loop does not catch: errors of forwarded calls are logged here, and the
// next frame calls again.
template <class F>
void Logged(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace

Engine::Ref<KesLua> KesLua::_instance;

KesLua::KesLua() = default;

KesLua::~KesLua() { Close(); }

KesLua* KesLua::Initialize() {
    Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) {
        Engine::Debug::LogError("KesLua.Initialize: there is no main camera to attach the script host to");
        return nullptr;
    }
    KesLua* host = camera->gameObject()->AddComponent<KesLua>();
    // Awake has already run inside AddComponent. It catches its own errors, so a failed start is
    // passed on through startError_ and thrown here.
    if (!host->startError_.empty()) throw ScriptHostStartError(host->startError_);
    return host;
}

// The reference is set as soon as Awake begins, so the IsRunning test is what hides a host that is
// still starting, failed to start or has closed.
KesLua* KesLua::Instance() {
    KesLua* host = _instance.Get();
    return host != nullptr && host->IsRunning() ? host : nullptr;
}

void KesLua::SetTypeRegistry(Engine::TypeRegistry* registry) { g_registry = registry; }

bool KesLua::IsRunning() const { return started_ && !closed_ && vm_ != nullptr && vm_->IsOpen(); }

Engine::Script::LuaFunction KesLua::GetFunction(std::string_view funcName) {
    KesLua* host = Instance();
    if (host == nullptr) return {};
    Engine::Script::LuaFunction fn = host->vm_->GetFunction(funcName);
    if (!fn.Valid()) Engine::Debug::LogWarning(fmt::format("Lua function {} not found", funcName));
    return fn;
}

Engine::Script::LuaTable KesLua::GetTable(std::string_view tableName) {
    KesLua* host = Instance();
    if (host == nullptr) return {};
    Engine::Script::LuaTable table = host->vm_->GetTable(tableName);
    if (!table.Valid()) Engine::Debug::LogWarning(fmt::format("Lua table {} not found", tableName));
    return table;
}

void KesLua::DoFile(std::string_view filename) {
    KesLua* host = Instance();
    if (host == nullptr) return;
    std::optional<Engine::Script::ScriptSource> source = host->loader_.ReadFile(filename);
    // A missing file throws, while a missing host returns quietly above.
    if (!source) throw Engine::Script::ScriptError(KesLuaLoader::CannotOpen(filename), "");
    host->vm_->DoString(source->bytes, source->chunkName);
}

// An empty optional means that nothing was called; a function that returns no values still gives a
// result object.
std::optional<Engine::Script::LuaResults> KesLua::CallFunction(std::string_view funcName, std::span<const LuaArg> args) {
    Engine::Script::LuaFunction fn = GetFunction(funcName);
    if (!fn.Valid()) return std::nullopt;
    return LuaExtension::InvokeEx(fn, args);
}

void KesLua::LuaGC() {
    if (KesLua* host = Instance()) host->vm_->FullGC();
}

void KesLua::Awake() {
    _instance = Engine::Ref<KesLua>(this);
    try {
        StartMachine();
    } catch (const std::exception& e) {
        startError_ = fmt::format("the script host cannot start: {}", e.what());
        Engine::Debug::LogError(startError_);
        Close();
        return;
    }
    // Must come before RunEntryScript: DoFile and GetFunction go through Instance(), which would
    // still be null, and Main.lua would be skipped without an error.
    started_ = true;
    try {
        RunEntryScript();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void KesLua::StartMachine() {
    vm_ = std::make_unique<Engine::Script::LuaVM>();
    OpenLibraries();
    // Drops whatever opening the libraries left on the stack, so the bindings start from an empty
    // one.
    lua_settop(vm_->State(), 0);
    RegisterBindings();
    driver_ = std::make_unique<Engine::Script::ScriptFrameDriver>(*vm_);
    InstallPersistentCalls();
}

void KesLua::InstallPersistentCalls() {
    lua_State* L = vm_->State();
    // The chunk returns one function. It passes over the stack into a LuaFunction, and the pop
    // leaves the stack as it was.
    vm_->DoString(kPersistentCall, "=persistent call").at(0).Push(L);
    Engine::Script::LuaFunction run = Engine::Script::LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    SetPersistentCallRunner([run](const PersistentCall& call) {
        Engine::Object* target = call.target.Get();
        std::visit(
            [&](const auto& argument) {
                using A = std::decay_t<decltype(argument)>;
                // The flag tells "no argument" from a null one: an object reference that resolves
                // to null is still passed, with true.
                if constexpr (std::is_same_v<A, std::monostate>) run.Call(target, call.method, false);
                else if constexpr (std::is_same_v<A, Engine::Ref<Engine::Object>>) run.Call(target, call.method, true, argument.Get());
                else run.Call(target, call.method, true, argument);
            },
            call.argument);
    });
    // Lets Close remove the runner only if this host installed it, so a host that failed earlier
    // leaves another's in place.
    persistentCallsInstalled_ = true;
}

void KesLua::RunEntryScript() {
    DoFile("Main.lua");
    // Looked up after Main.lua has defined them and before Main runs, so a handler that Main
    // itself creates is not picked up. These lookups skip the warning that KesLua::GetFunction
    // logs for a missing name.
    levelLoadedFunc_ = vm_->GetFunction("OnLevelWasLoaded");
    fixedUpdateFunc_ = vm_->GetFunction("FixedUpdate");
    updateFunc_ = vm_->GetFunction("Update");
    lateUpdateFunc_ = vm_->GetFunction("LateUpdate");
    focusFunc_ = vm_->GetFunction("OnApplicationFocus");
    pauseFunc_ = vm_->GetFunction("OnApplicationPause");
    quitFunc_ = vm_->GetFunction("OnApplicationQuit");
    {
        Engine::Script::LuaFunction main = GetFunction("Main");
        main.Call();
    }
    // The callback captures this, so the token is kept for Close to unsubscribe. An error in
    // Main.lua or Main skips this step, and scene loads are then not forwarded.
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        sceneLoadedToken_ = runtime->scenes().sceneLoaded.Add(
            [this](Engine::Scene& scene, Engine::LoadSceneMode) { OnSceneLoaded(scene.buildIndex()); });
    Bindings::RegisterOptimizeLuaMemoryStreamGetData(vm_->State());
}

void KesLua::OpenLibraries() {
    // The VM opens cjson, cjson.safe, lpeg, struct, pb and preloads socket.core and mime.core.
    RegisterLogFunctions(vm_->State());
    loader_ = KesLuaLoader();
    loader_.AddSearchRoot(LuaConst::luaBaseDir());
    loader_.AddSearchRoot(LuaConst::luaResDir());
    vm_->AddModuleLoader([this](std::string_view name) { return loader_.ReadModule(name); });
    // Modules come from the content roots or are built in: Lua's own file searchers (the
    // working directory, the system paths) are removed, leaving the preload table and ours.
    vm_->DoString("local s = package.loaders for i = #s, 3, -1 do s[i] = nil end package.path = '' package.cpath = ''",
                  "=KesLua");
}

void KesLua::RegisterBindings() {
    Engine::TypeRegistry& registry = g_registry ? *g_registry : Engine::TypeRegistry::Instance();
    vm_->RegisterTypes(registry);
}

void KesLua::OnSceneLoaded(int buildIndex) {
    if (!IsRunning()) return;
    Logged([&] { levelLoadedFunc_.Call(buildIndex); });
}

void KesLua::FixedUpdate() {
    if (!IsRunning()) return;
    const Engine::Script::ResidentHandler resident(vm_->State());  // one handler for the frame's calls
    // The two calls are guarded separately, so an error in the script function doesn't keep the
    // driver from running; Update and LateUpdate do the same.
    Logged([&] { fixedUpdateFunc_.Call(); });
    Logged([&] { driver_->OnFixedUpdate(static_cast<float>(Engine::Time::fixedDeltaTime())); });
}

void KesLua::Update() {
    if (!IsRunning()) return;
    const Engine::Script::ResidentHandler resident(vm_->State());  // one handler for the frame's calls
    Logged([&] { updateFunc_.Call(); });
    Logged([&] { driver_->OnUpdate(static_cast<float>(Engine::Time::deltaTime())); });
}

void KesLua::LateUpdate() {
    if (!IsRunning()) return;
    const Engine::Script::ResidentHandler resident(vm_->State());  // one handler for the frame's calls
    Logged([&] { lateUpdateFunc_.Call(); });
    Logged([&] { driver_->OnLateUpdate(static_cast<float>(Engine::Time::deltaTime())); });
}

void KesLua::OnApplicationFocus(bool hasFocus) {
    if (IsRunning()) Logged([&] { focusFunc_.Call(hasFocus); });
}

void KesLua::OnApplicationPause(bool paused) {
    if (IsRunning()) Logged([&] { pauseFunc_.Call(paused); });
}

void KesLua::OnApplicationQuit() {
    if (IsRunning()) Logged([&] { quitFunc_.Call(); });
    Close();
}

void KesLua::OnDestroy() { Close(); }

// Can be called repeatedly, and also after a start that failed halfway, which is why the driver
// and the machine are tested for null.
void KesLua::Close() {
    if (closed_) return;
    // Set first, so a nested Close returns at once and Instance() is null for any script that runs
    // during shutdown.
    closed_ = true;
    fixedUpdateFunc_.Release();
    updateFunc_.Release();
    lateUpdateFunc_.Release();
    focusFunc_.Release();
    pauseFunc_.Release();
    quitFunc_.Release();
    if (sceneLoadedToken_) {
        // The runtime may already be gone, and its event with it.
        if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) runtime->scenes().sceneLoaded.Remove(*sceneLoadedToken_);
        sceneLoadedToken_.reset();
    }
    if (started_ && vm_ && vm_->IsOpen()) Logged([&] { vm_->GetFunction("OnApplicationQuit").Call(); });
    levelLoadedFunc_.Release();
    // The runner holds a Lua function, so it is dropped while the machine is still open.
    if (persistentCallsInstalled_) SetPersistentCallRunner(nullptr);
    // The driver was built on a reference to the machine, so it stops and goes before the machine
    // closes.
    if (driver_) driver_->Stop();
    driver_.reset();
    if (vm_) vm_->Close();
}

}  // namespace Kestrune
