/*
 * Loads a whole UI scene from content and checks that the authored values and references reach the
 * live components. The scene is a JSON string written to disk, loaded through the catalog and
 * stepped until the root reports that it is set up. The panel's lists point to component ids,
 * while its Find methods take object names, so each successful lookup covers both the reference
 * and the naming. Initialising the panel comes last.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

// The main scene's UI as content authors it: the root, its overlay, a panel and its widgets.
constexpr const char* kMainScene = R"({"kind": "scene", "name": "Main", "objects": [
  {"id": 1, "name": "KesUI", "layer": 5, "components": [
    {"type": "Engine.RectTransform"},
    {"type": "Engine.Canvas"},
    {"type": "Engine.CanvasScaler", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}},
    {"type": "Engine.GraphicRaycaster"},
    {"type": "Kestrune.UI.KesUI"}]},
  {"id": 2, "name": "KesUI_Overlay", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"}]},
  {"id": 10, "name": "UIPatch", "parent": 1, "components": [
    {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"id": 11, "type": "Kestrune.UI.UIPanel", "fields": {"Layer": "Check", "OrderInLayer": 3,
      "objects": [{"ref": 20}], "texts": [{"ref": 31}], "sliders": [{"ref": 41}], "dropdowns": [{"ref": 51}],
      "rawImages": [{"ref": 61}], "events": [{"ref": 71}]}}]},
  {"id": 20, "name": "Image_Mask", "parent": 10, "components": [{"type": "Engine.RectTransform"}]},
  {"id": 30, "name": "Text_Message", "parent": 20, "components": [{"type": "Engine.RectTransform"},
    {"id": 31, "type": "Kestrune.UI.UIText", "fields": {"text": "@7@", "fontSize": 24, "alignment": "MiddleCenter"}}]},
  {"id": 40, "name": "Slider_Progress", "parent": 10, "components": [{"type": "Engine.RectTransform"},
    {"id": 41, "type": "Kestrune.UI.UISlider", "fields": {"maxValue": 1, "value": 0.25}}]},
  {"id": 50, "name": "Dropdown_CDN", "parent": 10, "components": [{"type": "Engine.RectTransform"},
    {"id": 51, "type": "Kestrune.UI.UIDropdown", "fields": {"options": [{"text": "a"}], "value": -1}}]},
  {"id": 60, "name": "RawImage_BG1", "parent": 10, "components": [{"type": "Engine.RectTransform"},
    {"id": 61, "type": "Kestrune.UI.UIRawImage", "enabled": false}]},
  {"id": 70, "name": "ButtonConfirm", "parent": 10, "components": [{"type": "Engine.RectTransform"},
    {"type": "Engine.Image"}, {"id": 71, "type": "Kestrune.UI.UIEvent", "fields": {"ClickAudioKey": "12"}}]}
]})";

TEST_F(UiFixture, TheMainSceneUiLoadsFromContent) {
    // The settings are written along with the scene, before the load that brings up the UI root.
    Write("UISettings.asset", kDefaultSettings);
    Write("Scenes/Main.scene", kMainScene);
    auto op = Catalog().LoadSceneAsync("Scenes/Main.scene");
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
    ASSERT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
    KesUI* ui = KesUI::Instance();
    // A finished load is not enough: the root completes its setup over further frames, so this
    // waits for it separately.
    ASSERT_TRUE(StepUntil([&] { return ui->IsSetUp(); }));

    Engine::Transform* patch = ui->transform()->Find("UIPatch");
    ASSERT_NE(patch, nullptr);
    UIPanel* panel = patch->gameObject()->GetComponent<UIPanel>();
    ASSERT_NE(panel, nullptr);
    // The panel is authored with layer "Check" and OrderInLayer 3; the order within the layer
    // shows as the 3 in 4000 + 3.
    EXPECT_EQ(panel->SortingOrder(), 4003);
    EXPECT_NE(panel->FindObject("Image_Mask"), nullptr);
    // Id 31 is the text component, and "Text_Message" is the name of the object that carries it.
    // The pointer is asserted because the next line uses it.
    ASSERT_NE(panel->FindText("Text_Message"), nullptr);
    EXPECT_EQ(panel->FindText("Text_Message")->alignment, Engine::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(panel->FindSlider("Slider_Progress")->value(), 0.25f);
    // The only option has index 0, so -1 means that nothing is selected. Loading must keep it and
    // not clamp it to the first option.
    EXPECT_EQ(panel->FindDropdown("Dropdown_CDN")->value(), -1);
    EXPECT_FALSE(panel->FindRawImage("RawImage_BG1")->enabled());
    EXPECT_NE(panel->FindEvent("ButtonConfirm"), nullptr);

    // Set before Initialize so that the text key can be resolved: the authored "@7@" carries key
    // 7, for which this getter returns "key7".
    ui->TextGetter = [](int32_t key) { return "key" + std::to_string(key); };
    panel->Initialize();
    EXPECT_EQ(panel->FindText("Text_Message")->text(), "key7");
    // The panel's object is inactive after Initialize, so initialising a panel does not show it.
    EXPECT_FALSE(patch->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Kestrune::UI::Tests
