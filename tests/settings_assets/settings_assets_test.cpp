// Each settings asset loads from JSON through the catalog, with the authored values read and
// the defaults kept for the rest; a value of the wrong type fails the load with its path.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/culling_settings/culling_setting.h"
#include "kestrune/characters/culling_settings/register_types.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/characters/settings/register_types.h"
#include "kestrune/cinematics/settings/register_types.h"
#include "kestrune/cinematics/settings/timeline_setting.h"
#include "kestrune/effects/settings/effect_settings.h"
#include "kestrune/effects/settings/register_types.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"
#include "kestrune/rendering/gradient_settings/register_types.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/hud_settings/register_types.h"

namespace Kestrune::Tests {
namespace {

namespace fs = std::filesystem;

// One settings class with its C++ type hidden behind callables, so that a single loop can run over
// classes that share no base.
struct Case {
    const char* type;  // full type name; the file is "<short name>.asset"
    const char* fields;
    // Starts the load and returns at once; Load steps the runtime until the completion is ready.
    std::function<Engine::Completion<void>(Engine::AssetCatalog&)> init;
    // Reads the class's static instance, so it is useful only between a successful load and
    // destroy.
    std::function<void()> check;
    // TearDown calls this for every case, including those the test never loaded, so it has to work
    // without an instance.
    std::function<void()> destroy;
};

// Works for a class with static InitAsync, Loaded and Destroy. The check is captured by copy
// because the Case outlives the argument.
template <class T>
Case Make(const char* type, const char* fields, std::function<void(const T&)> check) {
    return {type, fields, [](Engine::AssetCatalog& c) { return T::InitAsync(c); },
            [check] {
                const T* t = T::Loaded();
                // A fatal assertion only leaves this lambda. It keeps the null pointer from being
                // dereferenced, and the loop over the cases goes on.
                ASSERT_NE(t, nullptr);
                check(*t);
            },
            [] { T::Destroy(); }};
}

// Each case authors a few fields and checks some that it leaves out as well. The order matters in
// one place: WrongFieldTypeIsAClearError takes the culling case by its index, 1.
const Case kCases[] = {
    Make<Character::CharacterSettings>(
        "Kestrune.Character.CharacterSettings",
        R"({"_poolLifeTime": 60, "_imageFormat": "PNG",
            "_boneSettings": [{"_transformName": "Bip001"}],
            "_partSettings": [{"_name": "Hair", "_uvRects": [{"UVRectR": [0, 0, 512, 256]}]}],
            "_accessorySettings": [{"_parentSettings": [{"_parentBone": 1, "_position": [0, 1, 0]}]}],
            "_meshCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.MeshCombiner"}})",
        [](const Character::CharacterSettings& s) {
            EXPECT_FLOAT_EQ(s.PoolLifeTime(), 60);
            // Enums are authored by name, here "PNG".
            EXPECT_EQ(s.ImageFormat(), Character::ECharacterImageFormat::PNG);
            EXPECT_EQ(s.AvatarRootBoneName(), "Bip001");
            // The bone entry gives only _transformName, so its name is the default. Defaults
            // therefore apply inside array elements too, not just at the top level.
            EXPECT_EQ(s.BoneSettings()[0].Name(), "骨骼名稱");
            ASSERT_EQ(s.PartSettings().size(), 1u);
            EXPECT_EQ(s.PartSettings()[0].Name(), "Hair");
            EXPECT_EQ(s.PartSettings()[0].ModelNameFormat(), "Name_{0:00000}");
            // The four numbers fill x, y, z and w in order, so z is the third one, 512.
            EXPECT_FLOAT_EQ(s.PartSettings()[0].UVRects()[0].UVRectR.z, 512);
            EXPECT_EQ(s.AccessorySettings()[0].ParentSettings()[0].ParentBone(), 1);
            EXPECT_EQ(s.MeshCombinerType().ClassName(), "Kestrune.Character.MeshCombiner");
            // Nothing from here to the end of this check is authored. The nested combine and
            // expression settings exist with their own defaults although the JSON has no object
            // for them.
            EXPECT_EQ(s.AnimatorNameFormat(), "Avatar_{0:000}_wp{1}_controller");
            EXPECT_EQ(s.AvatarFbxPattern(), "^Avatar_([\\d]+)(_fbx.fbx)$");
            EXPECT_EQ(s.CombineSettings().MeshPattern(), "^Combine_(\\d+).*_mesh.asset$");
            EXPECT_EQ(s.ExpressionSettings().RendererName(), "FaceRenderer");
        }),
    Make<Culling::CullingSetting>("Kestrune.Culling.CullingSetting", R"({"_boundingSphereCapacity": 800})",
                                  [](const Culling::CullingSetting& s) {
                                      EXPECT_EQ(s.boundingSphereCapacity(), 800);
                                      // The vector is compared exactly, which works because 30, 40
                                      // and 100 have exact float values.
                                      EXPECT_EQ(s.boundingDistances(), (std::vector<float>{30, 40, 100}));
                                  }),
    Make<Effect::EffectSettings>("Kestrune.Effect.EffectSettings", R"({"_particleDefaultLayer": 5})",
                                 [](const Effect::EffectSettings& s) {
                                     EXPECT_EQ(s.ParticleDefaultLayer(), 5);
                                     EXPECT_FLOAT_EQ(s.ParticleLifeTime(), 30);
                                     EXPECT_EQ(s.ParitleNameFormat(), "Particle_{0:00000}");
                                 }),
    Make<Timeline::TimelineSetting>(
        "Kestrune.Timeline.TimelineSetting",
        R"({"_timelineLayer": 12, "_layerMaskSettings": [{"_name": "NoUI", "_layerMask": 27}],
            "_timelineUIType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Timeline.TimelineUI"}})",
        [](const Timeline::TimelineSetting& s) {
            EXPECT_EQ(s.timelineLayer(), 12);
            ASSERT_EQ(s.layerMaskSettings().size(), 1u);
            EXPECT_EQ(s.layerMaskSettings()[0].name(), "NoUI");
            // The JSON holds a bare number, which becomes the value of the mask object.
            EXPECT_EQ(s.layerMaskSettings()[0].layerMask().value, 27);
            EXPECT_EQ(s.timelineUIType().ClassName(), "Kestrune.Timeline.TimelineUI");
            // A type reference that is left out reads as an empty class name.
            EXPECT_TRUE(s.npcLoaderType().ClassName().empty());
            EXPECT_EQ(s.remoteTextPath(), "Timeline/TimelineTextData.dat");
        }),
    Make<HUD::HUDSetting>("Kestrune.HUD.HUDSetting", R"({"_viewDepthRange": [1, 50], "_UnitScale": [0.01, 0.01, 0.01]})",
                          [](const HUD::HUDSetting& s) {
                              // The range is authored as [1, 50], and y is its upper end.
                              EXPECT_FLOAT_EQ(s.ViewDepthRange().y, 50);
                              EXPECT_FLOAT_EQ(s.UnitScale().x, 0.01f);
                              EXPECT_FLOAT_EQ(s.HeightOffset(), 0.8f);
                              EXPECT_EQ(s.HUDTemplateName(), "BaseHUD_Primary");
                              EXPECT_FLOAT_EQ(s.CanvasDepthRange().x, 0);
                          }),
    Make<Gradient::GradientSetting>(
        "Kestrune.Gradient.GradientSetting",
        R"({"_gradientDatas": [{"_name": "Gold", "_type": "Vertical", "_gradient": [[1, 0.8, 0, 1], [1, 1, 1, 1]]}, {}]})",
        [](const Gradient::GradientSetting& s) {
            // The second element is an empty object. It still counts as an entry, and the last
            // three checks read its defaults.
            ASSERT_EQ(s.gradientDatas().size(), 2u);
            EXPECT_EQ(s.gradientDatas()[0].type(), Gradient::GradientDirection::Vertical);
            EXPECT_FLOAT_EQ(s.gradientDatas()[0].gradient()[0].g, 0.8f);
            EXPECT_EQ(s.gradientDatas()[1].blendMode(), Gradient::GradientBlendMode::Multiply);
            EXPECT_FLOAT_EQ(s.gradientDatas()[1].zoom(), 1);
            EXPECT_TRUE(s.gradientDatas()[1].gradient().empty());
        }),
};

// Holds what a load needs: the runtime that is stepped, the worker pool, the loaders and a folder
// for the asset files. The catalog is declared last and is also reset in TearDown, so it goes
// before the objects it was built from.
class SettingsAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // The type registry is shared by the process while the loaders belong to the fixture, so
        // with both tests in one process the same types are registered twice.
        Engine::TypeRegistry& types = Engine::TypeRegistry::Instance();
        Character::RegisterCharacterSettingsTypes(types);
        Culling::RegisterCullingSettingsTypes(types);
        Effect::RegisterEffectSettingsTypes(types);
        Timeline::RegisterTimelineSettingsTypes(types);
        HUD::RegisterHudSettingsTypes(types);
        Gradient::RegisterGradientSettingsTypes(types);
        Engine::RegisterContentLoaders(loaders);
        // The process id keeps parallel test processes apart. Tests within one process share the
        // path, hence the removal before it is created.
        folder = fs::temp_directory_path() / ("kes-settings-assets-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The settings instances are static and would carry over into the next test. They are
        // dropped while the catalog that loaded them still exists.
        for (const Case& c : kCases) c.destroy();
        catalog.reset();
        fs::remove_all(folder);
    }

    // "Kestrune.HUD.HUDSetting" gives "HUDSetting.asset". A name without a dot is used whole,
    // because npos + 1 wraps to 0.
    static std::string FileOf(const std::string& type) { return type.substr(type.rfind('.') + 1) + ".asset"; }
    // The fields text is pasted in unescaped, so it must be a complete JSON value.
    void Write(const std::string& type, const std::string& fields) {
        std::ofstream(folder / FileOf(type)) << R"({"kind": "settings", "type": ")" << type << R"(", "fields": )"
                                             << fields << "}";
    }
    // Waits for the load; the failure's message, or empty when it loaded.
    std::string Load(const Case& c) {
        // Each load gets a new catalog, and the asset file must be written before its folder is
        // added. Files of earlier cases are still in the folder.
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        Engine::Completion<void> done = c.init(*catalog);
        // The load needs this thread to step the runtime as well as the workers, so blocking on
        // the completion could wait forever. The sleep leaves the workers time, and the 30 second
        // limit turns a hang into a failure.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !done.IsReady() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Get is not called on an unfinished load; the text is not empty, so the caller sees a
        // failure.
        if (!done.IsReady()) return "timed out";
        try {
            // Get rethrows the exception of a failed load, and its message becomes the result.
            done.Get();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
};

TEST_F(SettingsAssets, EachLoadsFromJsonWithDefaultsForTheRest) {
    for (const Case& c : kCases) {
        // Adds the type name to failures, including those raised inside the check lambdas.
        SCOPED_TRACE(c.type);
        Write(c.type, c.fields);
        // A failed load does not stop the loop: the check then reports the missing instance and
        // the next case still runs.
        EXPECT_EQ(Load(c), "");
        c.check();
    }
}

TEST_F(SettingsAssets, WrongFieldTypeIsAClearError) {
    const Case& culling = kCases[1];
    // The first element is valid and the second is not, which shows that the error points at the
    // element rather than at the array.
    Write(culling.type, R"({"_boundingDistances": [30, "far"]})");
    const std::string error = Load(culling);
    EXPECT_NE(error.find("CullingSetting.asset"), std::string::npos) << error;
    // The path starts at the root of the file and counts from zero, so "far" is element 1.
    EXPECT_NE(error.find("/fields/_boundingDistances/1: expected a number, found a string"), std::string::npos)
        << error;
    // A failed load must not leave a partly filled instance behind.
    EXPECT_EQ(Culling::CullingSetting::Loaded(), nullptr);
}

}  // namespace
}  // namespace Kestrune::Tests
