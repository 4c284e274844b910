/*
 * Lets a test serve its own files as game content and run frames until they are loaded. Files are
 * written first; the first call to Catalog then builds the catalog over them, and StepUntil drives
 * the runtime while an asynchronous load is under way. The helper keeps only a pointer to the
 * runtime, so the runtime has to outlive it.
 */
#pragma once
// A runtime with the core base types registered, and a content folder served by a catalog.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"

namespace Kestrune::Tests {

class CatalogFolder {
public:
    explicit CatalogFolder(Engine::Runtime& runtime) {
        Engine::RegisterContentLoaders(loaders_);
        // Process id and test name keep tests apart. The framework has no current test outside a
        // running one, so create this object only inside a test or its fixture.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kes-base-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        runtime_ = &runtime;
    }
    ~CatalogFolder() {
        // The catalog goes first, so nothing is reading the folder when it is removed.
        catalog_.reset();
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& file, const std::string& text) {
        // Binary mode keeps line ends as given, and the temporary stream closes the file before
        // Write returns. Subfolders are not created.
        std::ofstream(folder_ / file, std::ios::binary) << text;
    }
    // The catalog over the files written so far.
    Engine::AssetCatalog& Catalog() {
        // Later calls return the same catalog and do not add the folder again.
        if (!catalog_) {
            catalog_ = std::make_unique<Engine::AssetCatalog>(runtime_->scenes(), runtime_->executor(), pool_, loaders_);
            catalog_->AddFolder(folder_);
        }
        return *catalog_;
    }
    // Steps frames until `done` holds (bounded).
    template <class F>
    bool StepUntil(F done) {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done() && std::chrono::steady_clock::now() < until;) {
            runtime_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the very last step still counts. As `done` is
        // called many times, it should only look and not change anything.
        return done();
    }

private:
    Engine::Runtime* runtime_ = nullptr;
    Engine::AssetLoaderRegistry loaders_;
    Engine::WorkerPool pool_{2};
    std::filesystem::path folder_;
    std::unique_ptr<Engine::AssetCatalog> catalog_;
};

// Loads a new empty scene in single mode, as a scene load does.
inline Engine::Scene& LoadEmptyScene(Engine::Runtime& runtime, const std::string& name) {
    Engine::Scene& scene = runtime.scenes().CreateScene(name);
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
    return scene;
}

}  // namespace Kestrune::Tests
