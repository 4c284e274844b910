/*
 * SetUp registers the types, writes the content, and loads the settings through a real catalog; a
 * test then writes bundles and a list, calls Start and advances time with Frame or StepUntil. Both
 * run the engine before the loader, so an answer that arrives in a step is seen by the update that
 * follows it. The catalog pointer, the settings and the local root are process-wide, so TearDown
 * clears or restores them for the next test.
 */
#pragma once
// A running engine with a built-in catalog (resource settings naming the legacy loader, one
// Assets patch entry, a "FirstPack" folder) and a local root that holds bundles and their list.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/content/text_asset.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/loading/legacy/legacy_loader.h"
#include "kestrune/resources/loading/legacy/register_types.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/register_types.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/resources/support/temp_folder.h"

namespace KesLegacyTest {

using namespace KesResourceTest;

class LegacyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings asset names its types as strings, so they must be registered before the
        // catalog loads it.
        Kestrune::Resource::RegisterSettingsTypes(Engine::TypeRegistry::Instance());
        Kestrune::Resource::RegisterLegacyLoaderTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        content = MakeTempFolder("legacy-content");
        local = MakeTempFolder("legacy-local");
        cleanup.folders = {content, local};
        // "Spare" is also listed in a bundle by the loader tests; this copy is what they fall back
        // to.
        WriteText(content / "FirstPack/R_Spare.txt", "built-in spare");
        WriteText(content / "ResourceSettings.asset", R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_assetLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Resource.LegacyLoader"},
                       "_patchSettings": [{"_name": "Binary", "_patchContet": "Binaries"},
                                          {"_name": "Assets", "_outputDirectory": "bundles", "_patchContet": "Assets"}]}})");
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(content);
        Kestrune::Resource::AddressableCatalog::Set(catalog.get());
        Kestrune::Resource::ResourcePaths::IsPlaying = true;
        // Kept so that TearDown can put the path back once the temporary root is no longer used.
        savedLocal = Kestrune::Resource::ResourcePaths::LocalURL;
        Kestrune::Resource::ResourcePaths::LocalURL = local.string();
        auto done = Kestrune::Resource::ResourceSettings::InitAsync(*catalog);
        // The loader does not exist yet; StepUntil allows for that and steps only the engine.
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        ASSERT_NE(Kestrune::Resource::ResourceSettings::Loaded(), nullptr);
    }
    void TearDown() override {
        // The loader goes first, while the catalog and settings it works with are still in place.
        loader.reset();
        // The global pointer is cleared before the catalog member is destroyed, so it never points
        // at a dead object.
        Kestrune::Resource::AddressableCatalog::Set(nullptr);
        Kestrune::Resource::ResourceSettings::Destroy();
        Kestrune::Resource::ResourcePaths::LocalURL = savedLocal;
    }

    // A bundle: a catalog file of text assets below the local root.
    void WriteBundle(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets) {
        // The JSON is joined by hand without escaping, so addresses must not contain quotes or
        // backslashes.
        std::string entries;
        for (const auto& [address, text] : assets) {
            const std::string file = "files/" + address;
            // Asset files sit beside their bundle: "Chars/Hero.txt" in "bundles/heroes.json" is
            // written to bundles/files/Chars/Hero.txt and listed relative to the bundle's folder.
            WriteText((local / path).parent_path() / file, text);
            if (!entries.empty()) entries += ",";
            entries += R"({"address": ")" + address + R"(", "file": ")" + file + R"(", "kind": "text"})";
        }
        WriteText(local / path, R"({"entries": [)" + entries + "]}");
    }
    // Takes raw text rather than a container, so that tests can also write broken lists.
    void WriteList(const std::string& text) { WriteText(local / "AssetsList.dat", text); }
    // Makes and initialises the loader; false when initialisation reported an error.
    bool Start() {
        loader = std::make_unique<Kestrune::Resource::LegacyLoader>();
        bool ok = false;
        // ok is read as soon as Initialize returns, so the answer has to come within the call; a
        // loader that answered later would count as failed.
        loader->Initialize([&] { ok = true; }, [&](const std::string& e) { initError = e; });
        return ok;
    }
    // One frame: the engine's main-thread work, then the loader's update.
    void Frame() {
        runtime.Step();
        loader->Update();
    }
    // Gives up after 30 seconds and returns the condition's final value, so a timeout reads as
    // false. The short sleep leaves the worker threads time to finish.
    template <class F>
    bool StepUntil(F done) {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            if (loader) loader->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    static std::string TextOf(const std::shared_ptr<Kestrune::Resource::ResourceInfo>& info) {
        auto* text = info ? dynamic_cast<Engine::TextAsset*>(info->Resource.Get()) : nullptr;
        return text ? text->text() : std::string("<none>");
    }

    // Members are destroyed in reverse order: declared first, this one goes last, after everything
    // that may still use the folders. The catalog likewise goes before the pool, registry and
    // runtime it was built with.
    RemovedAtExit cleanup;
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    fs::path content, local;
    std::string savedLocal, initError;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    std::unique_ptr<Kestrune::Resource::LegacyLoader> loader;
};

}  // namespace KesLegacyTest
