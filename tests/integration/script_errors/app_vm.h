#pragma once
// A Lua VM with the application's own registration, in a headless runtime whose loaded scene
// holds the main camera and a game object "go".
#include <string>

#include "engine/content/asset_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "engine/render/camera.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Testing {

class AppVM {
public:
    AppVM() {
        RegisterApplicationTypes(types, loaders);
        Engine::Scene& scene = runtime.scenes().CreateScene("Main", 1);
        camera = Engine::GameObject::Create("Main Camera", &scene);
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        go = Engine::GameObject::Create("go", &scene);
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
        vm.RegisterTypes(types);
        vm.SetGlobal("go", go);
        vm.SetGlobal("camera", camera->GetComponent<Engine::Camera>());
    }

    // The chunk's first result as text, or "error: <message>".
    std::string Lua(const std::string& code) {
        try {
            Engine::Script::LuaResults r = vm.DoString(code);
            return r.empty() ? "" : r[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }

    Engine::LogCapture log;
    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::GameObject* camera = nullptr;
    Engine::GameObject* go = nullptr;
    Engine::Script::LuaVM vm;
};

}  // namespace Kestrune::Testing
