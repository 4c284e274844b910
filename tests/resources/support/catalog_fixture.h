/*
 * Setup runs in order of need: types and loaders are registered, the files are written, the
 * catalog takes in the folder, and then the settings are loaded, because they name the loader
 * class that is fetched last. Tests use the catalog and loader left in the members and move the
 * engine on with StepUntil. TearDown clears the global state while those members are still alive.
 */
#pragma once
// A running engine with a content folder catalogued, the resource settings loaded from it and
// the addressable loader configured; the facade reads them like the game does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/loading/addressable/register_types.h"
#include "kestrune/resources/pool/register_types.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/resources/support/temp_folder.h"

namespace KesResourceTest {

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by the whole process and SetUp runs for each test, so these
        // registrations must bear being repeated.
        auto& types = Engine::TypeRegistry::Instance();
        Kestrune::Resource::Pool::RegisterPoolTypes(types);
        Kestrune::Resource::RegisterLoadingTypes(types);
        Engine::RegisterContentLoaders(loaders);
        folder = MakeTempFolder("catalog");
        cleanup.folders.push_back(folder);
        WriteText(folder / "hello.txt", "hello");
        WriteText(folder / "Prefabs/Box.template", R"({"kind": "template", "objects": [{"id": 1, "name": "Box"}]})");
        WriteText(folder / "Prefabs/Ball.template", R"({"kind": "template", "objects": [{"id": 1, "name": "Ball"}]})");
        // Shares the name Box with the template above. The pool tests ask for "Box" and need a
        // game object, so the template has to win.
        WriteText(folder / "Zother/Box.txt", "second box");
        WriteText(folder / "abc123.txt", "internal");
        // The class named in _assetLoaderType is the one the dynamic_cast below expects; with
        // another loader here SetUp would fail.
        WriteText(folder / "ResourceSettings.asset", R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_assetLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Resource.AddressableLoader"},
                       "_appVersion": "1.2.3", "_remoteUrl": "http://cdn.test/root",
                       "_patchSettings": [{"_name": "Binary", "_outputDirectory": "bin/{name}", "_patchContet": "Binaries"}]}})");
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        Kestrune::Resource::AddressableCatalog::Set(catalog.get());
        Kestrune::Resource::ResourcePaths::IsPlaying = true;
        auto done = Kestrune::Resource::ResourceSettings::InitAsync(*catalog);
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        ASSERT_NE(Kestrune::Resource::ResourceSettings::Loaded(), nullptr);
        loader = dynamic_cast<Kestrune::Resource::AddressableLoader*>(Kestrune::Resource::KesResource::Instance()->Loader());
        // A failed ASSERT leaves SetUp and GoogleTest skips the test body, so tests can use loader
        // without a null check.
        ASSERT_NE(loader, nullptr);
        loader->InitializeByLocal(nullptr);
    }
    void TearDown() override {
        // Members are destroyed only after TearDown, so the static pointer is cleared before the
        // catalog it points to goes away.
        Kestrune::Resource::AddressableCatalog::Set(nullptr);
        Kestrune::Resource::ResourceSettings::Destroy();
    }
    template <class F>
    bool StepUntil(F done) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // It is called many times and once more at the end, so it must be repeatable. The 30
        // seconds are real time, and the short sleep lets worker threads get on.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    RemovedAtExit cleanup;
    // Members are destroyed in reverse order, so the catalog goes before the pool, loaders and
    // runtime it was built with. Keep it declared after them.
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    Kestrune::Resource::AddressableLoader* loader = nullptr;
};

}  // namespace KesResourceTest
