#pragma once
// The script host: a component on the main camera's object that runs the game's scripts, starting
// with "Main.lua", and forwards the frame and application notices to six global script functions.
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "kestrune/core/lua/kes_lua_loader.h"
#include "kestrune/core/lua/lua_extension.h"

namespace Engine {
class TypeRegistry;
namespace Script {
class LuaVM;
class ScriptFrameDriver;
}  // namespace Script
}  // namespace Engine

namespace Kestrune {

// The machine could not be made (a search root that is not rooted, a binding that does not
// build): no script runs in this process.
class ScriptHostStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KesLua : public Engine::Behaviour {
public:
    enum class ELog { Normal = 0, Warning = 1, Error = 2 };

    KesLua();
    ~KesLua() override;

    // Adds a host to the object of the main camera (a camera tagged "MainCamera"); creating it
    // starts the machine. Null, with an error logged, when there is no main camera. Throws
    // ScriptHostStartError when the machine cannot start; errors of the entry script are logged
    // and leave the host attached.
    static KesLua* Initialize();

    // The running host; null before Initialize and once it was destroyed.
    static KesLua* Instance();

    // Dotted global lookups in the running machine; empty without a host or when the name does
    // not resolve (a missing function is logged).
    static Engine::Script::LuaFunction GetFunction(std::string_view funcName);
    static Engine::Script::LuaTable GetTable(std::string_view tableName);
    // Runs a script file through the loader; nothing without a host. Throws ScriptError.
    static void DoFile(std::string_view filename);
    // GetFunction, then LuaExtension::InvokeEx; none without a host or function.
    static std::optional<Engine::Script::LuaResults> CallFunction(std::string_view funcName,
                                                                  std::span<const LuaArg> args = {});
    static void LuaGC();

    // The registry whose script classes the machine gets (default: TypeRegistry::Instance()).
    static void SetTypeRegistry(Engine::TypeRegistry* registry);

    Engine::Script::LuaVM* vm() const { return vm_.get(); }
    const KesLuaLoader& loader() const { return loader_; }
    bool IsRunning() const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void StartMachine();
    void RunEntryScript();
    void InstallPersistentCalls();
    void OpenLibraries();
    void RegisterBindings();
    void OnSceneLoaded(int buildIndex);
    void Close();

    static Engine::Ref<KesLua> _instance;

    KesLuaLoader loader_;
    std::unique_ptr<Engine::Script::LuaVM> vm_;
    std::unique_ptr<Engine::Script::ScriptFrameDriver> driver_;
    Engine::Script::LuaFunction levelLoadedFunc_;
    Engine::Script::LuaFunction fixedUpdateFunc_, updateFunc_, lateUpdateFunc_;
    Engine::Script::LuaFunction focusFunc_, pauseFunc_, quitFunc_;
    std::optional<uint64_t> sceneLoadedToken_;
    std::string startError_;  // why the machine did not start; empty once it runs
    bool started_ = false;    // the machine and its frame driver are ready
    bool persistentCallsInstalled_ = false;
    bool closed_ = false;
};

}  // namespace Kestrune
