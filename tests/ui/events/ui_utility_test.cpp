/*
 * Checks two conversions: colour text to a Color, and a world point to canvas units. The colour
 * cases run from a table. The projection cases share one camera and one canvas scaler, so a later
 * case depends on the camera settings left by the ones before it.
 */
#include "kestrune/ui/events/ui_utility.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::UI::Tests {
namespace {

TEST(UIUtilityTest, ParseColorReadsHtmlFormsAndClearsTheRest) {
    struct Case {
        std::string text;
        Engine::Color expected;
    } cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
        {"#00F", {0, 0, 1, 1}},
        {"#0F08", {0, 1, 0, 136 / 255.0f}},
        {"Yellow", {1, 1, 0, 1}},
        {"#12345", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"FF0000", {0, 0, 0, 0}},
        {"not a colour", {0, 0, 0, 0}},
    };
    // Short forms double each digit, so #0F08 has alpha 0x88, which is 136 / 255. The tolerance of
    // 0.003 is below one step of 1 / 255 (about 0.0039), so a channel that is off by one fails.
    for (const Case& c : cases) {
        const Engine::Color got = UIUtility::ParseColor(c.text);
        EXPECT_NEAR(got.r, c.expected.r, 0.003f) << c.text;
        EXPECT_NEAR(got.g, c.expected.g, 0.003f) << c.text;
        EXPECT_NEAR(got.b, c.expected.b, 0.003f) << c.text;
        EXPECT_NEAR(got.a, c.expected.a, 0.003f) << c.text;
    }
}

TEST(UIUtilityTest, WorldToUIGivesReferenceUnitsFromTheCanvasCentre) {
    Testing::AppVM app;
    auto* camera = app.camera->GetComponent<Engine::Camera>();
    auto* scaler = app.go->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = Engine::Vector2(800, 600);
    const float aspect = camera->aspect();

    // Perspective: the point straight ahead is the centre.
    Engine::Vector3 p = UIUtility::WorldToUI(*scaler, *camera, Engine::Vector3(0, 0, 10));
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_EQ(p.z, 0);

    // Orthographic: the top edge and the right edge of the view.
    camera->orthographic = true;
    // Half the view is 5 units high, so y = 5 maps to half of the 600 reference height, 300, and y
    // = -2.5 to -150. The right edge is at 5 * aspect and gives 400 whatever the aspect is; depth
    // (10 or 3) plays no part.
    camera->orthographicSize = 5;
    p = UIUtility::WorldToUI(*scaler, *camera, Engine::Vector3(0, 5, 10));
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 300, 1e-2f);
    p = UIUtility::WorldToUI(*scaler, *camera, Engine::Vector3(5 * aspect, -2.5f, 3));
    EXPECT_NEAR(p.x, 400, 1e-2f);
    EXPECT_NEAR(p.y, -150, 1e-2f);

    // A moved camera: the point ahead of it is still the centre.
    camera->orthographic = false;
    app.camera->transform()->SetPosition(Engine::Vector3(3, 4, -5));
    p = UIUtility::WorldToUI(*scaler, *camera, Engine::Vector3(3, 4, 20));
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    // In the camera's own plane there is no projection: the centre, never NaN.
    p = UIUtility::WorldToUI(*scaler, *camera, Engine::Vector3(7, 4, -5));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
