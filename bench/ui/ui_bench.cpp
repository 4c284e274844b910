// The UI core's costs: ReplaceUIText over a panel of 200 texts with placeholders (beside copying
// the same texts without a pattern), and one engine frame over 1,000 idle event widgets beside
// the same frame over 1,000 empty behaviours (goal <= 1.2x: an idle widget costs nothing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/panels/register_types.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace {

using Kestrune::UI::KesUI;
using Kestrune::UI::UIEvent;
using Kestrune::UI::UIPanel;
using Kestrune::UI::UIText;

constexpr int kTexts = 200;
constexpr int kWidgets = 1000;

// A panel of 200 texts, each "Item @<key>@: @<key+1>@ left"; the getter answers "text <key>".
struct TextPanel {
    // The set-up order matters: types and loaders are registered before the catalog is built, and
    // the settings load is given its chance to finish before the panel and its texts are created.
    TextPanel() {
        Kestrune::UI::RegisterUiPanelsTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        // The process id in the folder name keeps two bench runs at the same time from writing to,
        // or deleting, each other's settings.
        folder = std::filesystem::temp_directory_path() / ("kes-ui-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "UISettings.asset")
            << R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {}})";
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = Kestrune::UI::UISettings::InitAsync(*catalog);
        // The wait pumps the runtime because the load was given the runtime's executor. The bound
        // of 5000 rounds, each sleeping at least 1 ms, means a load that never becomes ready ends
        // the wait instead of hanging the bench.
        for (int i = 0; i < 5000 && !done.IsReady(); ++i) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Engine::GameObject* root = Engine::CreateUIObject("Panel");
        root->AddComponent<Engine::Canvas>();
        panel = root->AddComponent<UIPanel>();
        for (int i = 0; i < kTexts; ++i) {
            auto* t =
                Engine::CreateUIObject("Text" + std::to_string(i), root->transform())->AddComponent<UIText>();
            texts.push_back(t);
        }
        // The getter captures nothing, so it holds no pointer into this panel and can stay
        // installed after the panel is gone.
        KesUI::Instance()->TextGetter = [](int32_t key) { return "text " + std::to_string(key); };
    }
    // Writes the patterns afresh, since a pass of ReplaceUIText uses them up. Text 5 gets "Item
    // @1005@: @2005@ left"; the first keys run from 1000 to 1199 and the second from 2000 to 2199,
    // so no key occurs twice in the panel.
    void Reset() {
        for (int i = 0; i < kTexts; ++i)
            texts[i]->SetText("Item @" + std::to_string(1000 + i) + "@: @" + std::to_string(2000 + i) +
                              "@ left");
    }
    ~TextPanel() {
        // The settings go first, while the catalog that loaded them still exists; the catalog then
        // goes before its folder is deleted from disk.
        Kestrune::UI::UISettings::Destroy();
        catalog.reset();
        std::filesystem::remove_all(folder);
    }
    // Members are destroyed in reverse order, so the runtime, declared first, outlives the pool,
    // the loaders and the catalog built on them.
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    std::filesystem::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    UIPanel* panel = nullptr;
    std::vector<UIText*> texts;
};

void BM_ReplaceUIText200(benchmark::State& state) {
    TextPanel p;
    for (auto _ : state) {
        // Building the 200 pattern strings is kept out of the measured time.
        state.PauseTiming();
        p.Reset();
        state.ResumeTiming();
        p.panel->ReplaceUIText();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_ReplaceUIText200);

// Baseline: the same walk and text writes without matching.
void BM_SetText200(benchmark::State& state) {
    TextPanel p;
    for (auto _ : state) {
        state.PauseTiming();
        p.Reset();
        state.ResumeTiming();
        // The vector is new in each iteration, so its growth counts as part of the walk.
        std::vector<UIText*> all;
        p.panel->gameObject()->GetComponentsInChildren<UIText>(all, true);
        // Each text is copied into a string of its own before it is written back, so the baseline
        // pays for a string per text as well as for the write.
        for (UIText* t : all) t->SetText(std::string(t->text()));
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SetText200);

// It overrides nothing, so what it adds to a frame is the engine's own cost of having one more
// behaviour.
class Empty : public Engine::Behaviour {};

void BM_FrameOver1000EventWidgets(benchmark::State& state) {
    Engine::Runtime rt;
    Kestrune::UI::RegisterUiPanelsTypes(Engine::TypeRegistry::Instance());
    Engine::GameObject* root = Engine::CreateUIObject("Screen");
    root->AddComponent<Engine::Canvas>();
    for (int i = 0; i < kWidgets; ++i) {
        Engine::GameObject* go = Engine::CreateUIObject("Button", root->transform());
        go->AddComponent<Engine::Image>();
        go->AddComponent<UIEvent>()->PressScale = true;
    }
    // Three untimed frames keep the first-frame work of the new components out of the result.
    rt.RunFrames(3);
    // No input is fed to the runtime, so the widgets stay idle in the timed frames.
    for (auto _ : state) rt.Step();
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_FrameOver1000EventWidgets);

// Baseline: the same objects with an empty behaviour in place of the event widget.
void BM_FrameOver1000EmptyBehaviours(benchmark::State& state) {
    Engine::Runtime rt;
    Kestrune::UI::RegisterUiPanelsTypes(Engine::TypeRegistry::Instance());
    Engine::GameObject* root = Engine::CreateUIObject("Screen");
    root->AddComponent<Engine::Canvas>();
    for (int i = 0; i < kWidgets; ++i) {
        Engine::GameObject* go = Engine::CreateUIObject("Button", root->transform());
        go->AddComponent<Engine::Image>();
        // The image is kept on each object, so the two scenes differ only in this last component
        // and their frame times can be divided directly.
        go->AddComponent<Empty>();
    }
    rt.RunFrames(3);
    for (auto _ : state) rt.Step();
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_FrameOver1000EmptyBehaviours);

}  // namespace
