/*
 * Gives the appearance tests a running engine, a temporary folder of their own and a way to load
 * settings from text. SetUp registers types and loaders and opens a scene; LoadSettings then
 * writes the document, builds the catalogue over the folder and steps the runtime until loading
 * ends. The catalogue is null until LoadSettings has been called, and any other asset files should
 * be written before that call.
 */
#pragma once
// A runtime with every application type registered and a CharacterSettings asset loaded from
// the given document fields.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/asset_loader.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Character::Tests {

class AppearanceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterApplicationTypes(Engine::TypeRegistry::Instance(), loaders);
        Engine::RegisterContentLoaders(loaders);
        scene = &runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        // Process ID and test name together keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("kes-appearance-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Settings go first, then the catalogue they were loaded through, and the files last.
        CharacterSettings::Destroy();
        catalog.reset();
        std::filesystem::remove_all(folder);
    }
    // Loads "CharacterSettings.asset" with these fields (a JSON object body without braces).
    CharacterSettings* LoadSettings(const std::string& fields) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue adds the folder.
        std::ofstream(folder / "CharacterSettings.asset")
            << R"({"kind": "settings", "type": "Kestrune.Character.CharacterSettings", "fields": {)" << fields
            << "}}";
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = CharacterSettings::InitAsync(*catalog);
        WaitReady(done);
        return CharacterSettings::Loaded();
    }

    // Steps the runtime until `done` is ready, for at most 30 s of real time.
    template <class Done>
    void WaitReady(Done& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Running out of time is not reported here; callers have to check the result they were
        // waiting for.
        while (!done.IsReady() && std::chrono::steady_clock::now() < until) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Engine::LogCapture log;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::WorkerPool pool{2};
    std::filesystem::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
};

}  // namespace Kestrune::Character::Tests
