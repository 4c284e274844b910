// The gradient controller over the presets start-up loads, as scripts call it, and the effect's
// colouring.
#include "kestrune/rendering/gradient/gradient_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/ui/vertex_helper.h"
#include "kestrune/rendering/gradient/register_types.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::Gradient {
namespace {

namespace fs = std::filesystem;
using Engine::Color;

// The effect and its controller sit on one object, and no setting is loaded at the start. A test
// that needs the presets calls LoadPresets itself, which leaves the unloaded state open to
// testing.
class GradientControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("kes-gradient-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        RegisterGradientControllerTypes(Engine::TypeRegistry::Instance());  // the settings loader's registry
        effect = app.go->AddComponent<UIGradient>();
        controller = app.go->AddComponent<GradientController>();
        // A script passes a position in this list, and the value there is the preset index: option
        // 0 gives preset 3, option 1 gives preset 0. With five presets, 7 and -1 point at nothing
        // on purpose.
        controller->_gradientAssetIndices = {3, 0, 7, -1};
        app.vm.SetGlobal("controller", controller);
    }
    void TearDown() override {
        // The loaded setting is shared by the whole process. It is dropped here so that the next
        // test starts unloaded, and the folder goes last, after the catalog that reads it.
        GradientSetting::Destroy();
        catalog.reset();
        fs::remove_all(folder);
    }
    // Loads five presets the way start-up does; preset i has offset i.
    void LoadPresets() {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the catalog looks into the folder. Presets 1, 2 and 4 leave most
        // fields out.
        std::ofstream(folder / "GradientSetting.asset")
            << R"({"kind": "settings", "type": "Kestrune.Gradient.GradientSetting", "fields": {"_gradientDatas": [)"
            << R"({"_name": "p0", "_offset": 0, "_type": "Vertical", "_blendMode": "Override", "_gradient": [[1, 0, 0, 1], [0, 0, 1, 1]]},)"
            << R"({"_name": "p1", "_offset": 1}, {"_name": "p2", "_offset": 2},)"
            << R"({"_name": "p3", "_offset": 3, "_type": "Diamond", "_blendMode": "Add", "_modifyVertices": true, "_zoom": 2,)"
            << R"( "_gradient": [[0, 1, 0, 1]]}, {"_name": "p4", "_offset": 4}]}})";
        catalog = std::make_unique<Engine::AssetCatalog>(app.runtime.scenes(), app.runtime.executor(), pool,
                                                         app.loaders);
        catalog->AddFolder(folder);
        Engine::Completion<void> done = GradientSetting::InitAsync(*catalog);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Loading moves on only while the runtime is stepped, so the loop plays the part of the
        // frame loop. The sleep gives the pool's threads time, and the deadline turns a load that
        // never ends into a failure.
        while (!done.IsReady() && std::chrono::steady_clock::now() < deadline) {
            app.runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done.IsReady());
        done.Get();
        ASSERT_EQ(GradientSetting::Loaded()->gradientDatas().size(), 5u);
    }

    Testing::AppVM app;
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    UIGradient* effect = nullptr;
    GradientController* controller = nullptr;
};

TEST_F(GradientControllerTest, OptionsMapToPresetIndices) {
    LoadPresets();
    // The rows run in order on one effect. The first sets offset 3 and the second must bring it
    // back to 0; the remaining rows must then leave that 0 alone.
    struct Case {
        const char* call;
        float offset;  // of the effect afterwards
    } cases[] = {
        {"controller:SwitchGradient(0)", 3},   // preset 3
        {"controller:SwitchGradient(1)", 0},   // preset 0
        {"controller:SwitchGradient(2)", 0},   // preset 7 of five: nothing
        {"controller:SwitchGradient(3)", 0},   // preset -1: nothing
        {"controller:SwitchGradient(4)", 0},   // no such option
        {"controller:SwitchGradient(-1)", 0},  // no such option
    };
    for (const Case& c : cases) {
        // The call gives back the chunk's result or its error text, so an empty string shows that
        // even an option out of range raises no error.
        EXPECT_EQ(app.Lua(c.call), "") << c.call;
        EXPECT_FLOAT_EQ(effect->offset(), c.offset) << c.call;
    }
    // The loop left preset 0 applied, which is vertical, overriding and red to blue, so the values
    // below can come only from this switch to preset 3.
    app.Lua("controller:SwitchGradient(0)");
    EXPECT_EQ(effect->direction(), GradientDirection::Diamond);
    EXPECT_EQ(effect->blendMode(), GradientBlendMode::Add);
    EXPECT_TRUE(effect->modifyVertices());
    EXPECT_FLOAT_EQ(effect->zoom(), 2);
    EXPECT_EQ(effect->colors(), (std::vector<Color>{Color(0, 1, 0, 1)}));
    EXPECT_EQ(app.Lua("return tostring(controller.gradient ~= nil)"), "true");
}

TEST_F(GradientControllerTest, BeforeTheSettingLoadsOrWithoutAnEffectNothingChanges) {
    EXPECT_EQ(app.Lua("controller:SwitchGradient(1)"), "");  // not loaded yet
    EXPECT_TRUE(app.log.Contains("GradientController.SwitchGradient: GradientSetting is not loaded"));
    // With the presets loaded, the missing effect is the only reason left for the second
    // controller to do nothing.
    LoadPresets();
    Engine::GameObject* bare = Engine::GameObject::Create("bare", app.go->scene());
    auto* lonely = bare->AddComponent<GradientController>();
    lonely->_gradientAssetIndices = {0};
    app.vm.SetGlobal("lonely", lonely);
    EXPECT_EQ(app.Lua("lonely:SwitchGradient(0) return tostring(lonely.gradient == nil)"), "true");
    EXPECT_TRUE(app.log.Contains("no gradient effect on \"bare\""));
}

TEST(UIGradientTest, ColoursByPlaceInTheBoundsAndBlendMode) {
    Engine::Runtime runtime;
    Engine::GameObject* go = Engine::GameObject::Create("text");
    auto* g = go->AddComponent<UIGradient>();
    g->SetColors({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    // Each run colours a fresh quad of 10 by 10. Direction and blend mode are set anew, but the
    // offset stays on the effect from one run to the next.
    auto run = [&](GradientDirection d, GradientBlendMode b, Color base) {
        g->SetDirection(d);
        g->SetBlendMode(b);
        Engine::VertexHelper vh;
        for (auto p : {Engine::Vector3(0, 0, 0), Engine::Vector3(10, 0, 0), Engine::Vector3(0, 10, 0),
                       Engine::Vector3(10, 10, 0)})
            vh.AddVert(p, Engine::Color32(base), {});
        g->ModifyMesh(vh);
        std::vector<Color> out;
        for (const auto& v : vh.vertices()) out.push_back(v.color);
        return out;
    };
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    // The place is x / 10, which is 0, 1, 0, 1 in vertex order, hence red, blue, red, blue.
    EXPECT_EQ(run(GradientDirection::Horizontal, GradientBlendMode::Override, white),
              (std::vector<Color>{red, blue, red, blue}));
    // Here the place is y / 10, or 0, 0, 1, 1. Multiplying by white leaves the gradient's own
    // colours.
    EXPECT_EQ(run(GradientDirection::Vertical, GradientBlendMode::Multiply, white),
              (std::vector<Color>{red, red, blue, blue}));
    // A black base stays black under Multiply, while alpha is 1 * 1 = 1.
    EXPECT_EQ(
        run(GradientDirection::Vertical, GradientBlendMode::Multiply, Color(0, 0, 0, 1)),
        (std::vector<Color>{Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1)}));
    // An offset of 1 is the full width, so even the vertices at x = 0 reach the last colour, and
    // nothing wraps round to red.
    g->SetOffset(1);  // everything moves past the end
    EXPECT_EQ(run(GradientDirection::Horizontal, GradientBlendMode::Override, white),
              (std::vector<Color>{blue, blue, blue, blue}));
}

}  // namespace
}  // namespace Kestrune::Gradient
