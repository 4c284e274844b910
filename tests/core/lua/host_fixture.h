/*
 * Assembles the host environment in a single object, which a test creates and then queries through
 * Lines and CountLine. The members come into being first, then the constructor registers types,
 * hands the registry to KesLua and loads the scene.
 */
#pragma once
// A headless runtime with a loaded scene holding the main camera, the fixture content and the
// application's own type and script registration.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "engine/render/camera.h"
#include "kestrune/core/lua/kes_lua.h"
#include "kestrune/integration/registration/application_types.h"
#include "tests/core/lua/fixture_content.h"

namespace Kestrune::Testing {

class HostFixture {
public:
    HostFixture() {
        RegisterApplicationTypes(types, loaders);
        KesLua::SetTypeRegistry(&types);
        Engine::Scene& scene = runtime.scenes().CreateScene("Main", 1);
        camera = Engine::GameObject::Create("Main Camera", &scene);
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        // The scene is added only once the tagged camera is in it, so it is complete when it
        // counts as loaded.
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
    }
    // KesLua was given a pointer to the member types, so it is cleared before that member is
    // destroyed.
    ~HostFixture() { KesLua::SetTypeRegistry(nullptr); }

    // Log messages in order, of the ordinary severity.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            if (e.type == Engine::LogType::Log) out.push_back(e.message);
        return out;
    }
    size_t CountLine(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : Lines()) n += l == line;
        return n;
    }

    // Member order matters: content is installed first and removed last, and log captures while
    // the registries and the runtime are built and torn down.
    ScopedFixture content;
    Engine::LogCapture log;
    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::GameObject* camera = nullptr;
};

}  // namespace Kestrune::Testing
