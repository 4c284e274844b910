/*
 * Tests two components that work beside a UIRawImage. The raycast filter reads the mask pixel
 * under the pointer and decides whether the image is hit or the object behind it is. The sheet
 * switch turns a cell and row index into the image's uvRect and reports each change through
 * onChange. Both do their work from frames, so the tests step the runtime before they look at
 * results.
 */
#include "kestrune/ui/textures/ui_raw_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log_capture.h"
#include "engine/ui/graphic.h"
#include "kestrune/ui/textures/ui_raw_image_raycast_filter.h"
#include "kestrune/ui/textures/ui_raw_image_sheet_switch.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Color;
using Engine::Rect;
using Engine::Vector2;

// A 100 x 100 masked raw image with its pivot in the centre, over a plain image.
class RawImageFilterTest : public UiFixture {
protected:
    // Front and back cover the same 0..100 square, so a point the filter lets through lands on
    // back. Front is created second and therefore lies on top.
    RawImageFilterTest() {
        MakeScreen();
        back = Box("Back", nullptr, Rect(0, 0, 100, 100));
        back->AddComponent<Engine::Image>();
        front = Box("Masked", nullptr, Rect(0, 0, 100, 100));
        auto* rt = front->GetComponent<Engine::RectTransform>();
        rt->pivot = Vector2(0.5f, 0.5f);
        rt->anchoredPosition = Vector2(50, 50);
        image = front->AddComponent<UIRawImage>();
        mask.SetName("mask");
        // Every byte is 255, so the mask starts as opaque white and each pixel counts as a hit
        // until a test changes it.
        mask.Assign(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
        image->texture = &mask;
        front->AddComponent<UIRawImageRaycastFilter>();
        runtime.Step();  // the filter takes its image at its first frame
    }
    Engine::GameObject* HitAt(float x, float y) { return events->RaycastAt(Vector2(x, y)).gameObject.Get(); }

    Engine::GameObject* back = nullptr;
    Engine::GameObject* front = nullptr;
    UIRawImage* image = nullptr;
    Engine::Texture2D mask;
};

TEST_F(RawImageFilterTest, BlackAndPureGreenPassThrough) {
    // A pixel lets the pointer through only when red and blue are zero and green is exactly 0 or
    // 1. Half green, or a trace of red or blue, is a hit.
    const struct {
        Color pixel;
        bool hit;
    } cases[] = {
        {{0, 1, 0, 1}, false},   {{0, 0, 0, 1}, false},    {{0, 0, 0, 0}, false},  // alpha is not looked at
        {{0, 0.5f, 0, 1}, true}, {{0.01f, 0, 0, 1}, true}, {{0, 0, 0.01f, 1}, true}, {{1, 1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        // Point 50 of 100 maps to 0.5, and 0.5 * 64 = 32.
        mask.SetPixel(32, 32, c.pixel);  // the centre of the widget samples the centre pixel
        EXPECT_EQ(HitAt(50, 50), c.hit ? front : back) << c.pixel.r << "," << c.pixel.g << "," << c.pixel.b;
    }
}

TEST_F(RawImageFilterTest, SamplesThroughTheUvRectangle) {
    mask.SetPixel(0, 0, Color(0, 0, 0, 1));
    EXPECT_EQ(HitAt(0.5f, 0.5f), back);  // bottom-left corner pixel
    image->uvRect = Rect(0.5f, 0.5f, 0.5f, 0.5f);
    // The centre now maps to 0.5 + 0.5 * 0.5 = 0.75, and 0.75 * 64 = 48.
    mask.SetPixel(48, 48, Color(0, 1, 0, 1));  // centre of the upper-right quarter
    EXPECT_EQ(HitAt(50, 50), back);
    // The corner maps to 0.5 + 0.005 * 0.5 = 0.5025, which times 64 is 32.16, so pixel 32.
    EXPECT_EQ(HitAt(0.5f, 0.5f), front);  // now samples (32, 32): white
}

TEST_F(RawImageFilterTest, NoTextureIsNoHit) {
    image->texture = nullptr;
    EXPECT_EQ(HitAt(50, 50), back);
}

TEST_F(RawImageFilterTest, AnUnreadableMaskIsReportedOnceAndTheFilterGoes) {
    mask.SetReadable(false);
    Engine::LogCapture log;
    // The raycast that finds the mask unreadable still counts as a miss; only later ones go
    // unfiltered.
    EXPECT_EQ(HitAt(50, 50), back);
    EXPECT_EQ(HitAt(50, 50), front);  // unfiltered from now on
    // The component is looked for only after a frame has passed, when its removal has taken
    // effect.
    runtime.Step();
    EXPECT_EQ(front->GetComponent<UIRawImageRaycastFilter>(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(
        log.Contains("Mask texture not readable, set your sprite to Texture Type 'Advanced' and check "
                     "'Read/Write Enabled'\nTexture 'mask' is not readable"));
}

class SheetSwitchTest : public UiFixture {
protected:
    // No frame is run here, so a test can set the indices before the switch sees them for the
    // first time.
    SheetSwitchTest() {
        Engine::GameObject* go = Engine::CreateUIObject("Sheet");
        image = go->AddComponent<UIRawImage>();
        sheet = go->AddComponent<UIRawImageSheetSwitch>();
        sheet->onChange.Add([this](Vector2 v) { changes.push_back(v); });
    }
    UIRawImage* image = nullptr;
    UIRawImageSheetSwitch* sheet = nullptr;
    std::vector<Vector2> changes;
};

TEST_F(SheetSwitchTest, AppliesAChangeOnce) {
    sheet->cellIndex = 1;
    sheet->rowIndex = 2;
    runtime.RunFrames(3);
    // With a sheet of 4 x 4 cells, cell 1 starts at 1 / 4 and row 2 at 2 / 4, and each cell is a
    // quarter wide and high.
    EXPECT_EQ(image->uvRect, Rect(0.25f, 0.5f, 0.25f, 0.25f));
    // Three frames ran, but the unchanged second and third must not report again.
    EXPECT_EQ(changes, std::vector<Vector2>{Vector2(1, 2)});
}

TEST_F(SheetSwitchTest, CompensatingChangesAreStillChanges) {
    // Cell one up and columns one down: a summed change key would see no change.
    runtime.Step();
    // Drops whatever the first frame reported, so only the change below is counted.
    changes.clear();
    sheet->cellIndex += 1;
    sheet->sheetSize.x -= 1;
    runtime.Step();
    EXPECT_EQ(changes, std::vector<Vector2>{Vector2(1, 0)});
    // Three columns are left, so cell 1 starts at 1 / 3 and is 1 / 3 wide; the four rows are
    // untouched.
    EXPECT_EQ(image->uvRect, Rect(1 / 3.0f, 0, 1 / 3.0f, 0.25f));
    runtime.Step();
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SheetSwitchTest, ASheetWithoutCellsChangesNothing) {
    runtime.Step();
    changes.clear();
    sheet->sheetSize = Engine::Vector2Int(0, 4);
    runtime.Step();
    EXPECT_TRUE(changes.empty());
    // Zero columns would mean dividing by zero, so the rectangle from the first frame is kept and
    // no change is reported.
    EXPECT_EQ(image->uvRect, Rect(0, 0, 0.25f, 0.25f));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
