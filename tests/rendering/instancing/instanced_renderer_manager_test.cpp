/*
 * Takes the instanced renderer manager through Init, first without its setting and then with the
 * setting loaded. The loaded setting and the manager are both reached through static accessors, so
 * the fixture destroys the setting after a test. LoadSetting writes an asset into a catalog
 * folder, starts the asynchronous load and steps the content until it is ready. Init has to follow
 * that load: without the setting it logs an error and the manager stays uninitialised.
 */
#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "tests/core/base/base_test_support.h"

namespace Kestrune::InstancedRendering {
namespace {

class InstancedRendererManagerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterInstancingTypes(Engine::TypeRegistry::Instance()); }
    void TearDown() override { InstancedRendererSetting::Destroy(); }
    void LoadSetting() {
        content.Write("InstancedRendererSetting.asset", R"({"kind": "settings",
            "type": "Kestrune.InstancedRendering.InstancedRendererSetting",
            "fields": {"cullSetting": {"maxCullDistance": 250}, "objectToWorldPropName": "_O2W",
                       "worldToObjectPropName": "_W2O", "visibleIDPropName": "_VisibleID"}})");
        auto done = InstancedRendererSetting::InitAsync(content.Catalog());
        // The load makes progress while the content is stepped, so Get is called after IsReady has
        // turned true.
        ASSERT_TRUE(content.StepUntil([&] { return done.IsReady(); }));
        done.Get();
    }
    Engine::Runtime runtime;
    Tests::CatalogFolder content{runtime};
};

TEST_F(InstancedRendererManagerTest, InitBeforeTheSettingLeavesTheManagerOff) {
    Engine::LogCapture log;
    InstancedRendererManager* manager = InstancedRendererManager::Instance();
    manager->StartRendering();
    manager->Init();
    EXPECT_FALSE(manager->initialized());
    // The request to render is kept apart from initialisation: StartRendering set this flag, and
    // the failed Init did not clear it.
    EXPECT_TRUE(manager->doRender());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error,
                             "Runtime Change To Use InitAsync FullName : Kestrune.InstancedRendering.InstancedRendererSetting"));
}

TEST_F(InstancedRendererManagerTest, InitAfterTheSettingIsLoadedInitialisesAndZeroesTheCamera) {
    LoadSetting();
    ASSERT_NE(InstancedRendererSetting::Loaded(), nullptr);
    EXPECT_EQ(InstancedRendererSetting::Loaded()->CullSetting().maxCullDistance, 250);
    EXPECT_EQ(InstancedRendererSetting::Loaded()->VisibleIDPropName(), "_VisibleID");
    InstancedRendererManager* manager = InstancedRendererManager::Instance();
    // The test above switches this flag on, so when both run, this also requires that the flag
    // does not carry over to this fixture's manager.
    EXPECT_FALSE(manager->doRender());
    manager->Init();
    EXPECT_TRUE(manager->initialized());
    const CameraParams params = manager->CameraParams();
    // The fixture creates no camera, so the parameters are zero after Init, including w, which
    // would be 1 for a real position.
    EXPECT_EQ(params.worldPosition.x, 0);
    EXPECT_EQ(params.worldPosition.w, 0);
    EXPECT_EQ(params.vpMatrix.m00, 0);
    manager->StartRendering();
    EXPECT_TRUE(manager->doRender());
}

}  // namespace
}  // namespace Kestrune::InstancedRendering
