/*
 * Gives UI tests one runtime, one lazily built catalog and a temporary content folder of their
 * own. The constructor registers types and loaders and empties the folder; a test then writes
 * files, and loading settings steps the runtime until the asynchronous load has ended. MakeScreen
 * must run before Box is called with a null parent, because Box then hangs the rectangle under the
 * screen.
 */
#pragma once
// A running engine with the UI types registered, a content folder served by a catalog with a
// "UISettings.asset", a screen overlay canvas and an event system.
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
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sorting_layer.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/panels/register_types.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI::Tests {

inline constexpr const char* kDefaultSettings = R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {}})";

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        RegisterUiPanelsTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        // The process id and test name keep test processes that run side by side out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("kes-ui-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        uiSortingLayer = Engine::SortingLayer::Add("UI");
    }
    ~UiFixture() override {
        // The settings are reached through static functions, so they are dropped here, or the next
        // test in this process could find them loaded. The catalog goes before the folder that it
        // serves.
        UISettings::Destroy();
        catalog.reset();
        std::filesystem::remove_all(folder);
    }

    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((folder / file).parent_path());
        std::ofstream(folder / file, std::ios::binary) << text;
    }
    Engine::AssetCatalog& Catalog() {
        if (!catalog) {
            catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
            catalog->AddFolder(folder);
        }
        return *catalog;
    }
    // Loads "UISettings.asset" (written with `json` unless empty).
    void LoadSettings(const std::string& json = kDefaultSettings) {
        // With empty `json` nothing is written, and a file the test wrote earlier stays as it is.
        if (!json.empty()) Write("UISettings.asset", json);
        auto done = UISettings::InitAsync(Catalog());
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        ASSERT_NE(UISettings::Loaded(), nullptr);
    }
    template <class F>
    bool StepUntil(F done) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // It is evaluated again for the result, so it must bear repeated calls.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            // Leaves the pool's worker threads time to finish between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // An overlay canvas with a raycaster and an event system.
    void MakeScreen() {
        screen = Engine::CreateUIObject("Screen");
        screen->AddComponent<Engine::Canvas>();
        screen->AddComponent<Engine::GraphicRaycaster>();
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    // A rectangle placed by its bottom-left corner and size (pixels under the screen canvas).
    Engine::GameObject* Box(const std::string& name, Engine::Transform* parent, Engine::Rect r) {
        Engine::GameObject* go = Engine::CreateUIObject(name, parent ? parent : screen->transform());
        auto* rt = go->GetComponent<Engine::RectTransform>();
        // With anchors and pivot at zero, anchoredPosition is the offset between the bottom-left
        // corners of parent and box, and sizeDelta is the plain size.
        rt->anchorMin = rt->anchorMax = rt->pivot = Engine::Vector2::zero;
        rt->anchoredPosition = Engine::Vector2(r.x, r.y);
        rt->sizeDelta = Engine::Vector2(r.width, r.height);
        return go;
    }

    // The catalog is built from the three members below and so is declared after them: members are
    // destroyed in reverse order.
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    std::filesystem::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    int uiSortingLayer = -1;
    Engine::GameObject* screen = nullptr;
    Engine::EventSystem* events = nullptr;
};

}  // namespace Kestrune::UI::Tests
