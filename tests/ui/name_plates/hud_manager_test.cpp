/*
 * Covers name plates from projection to display. A manager places pooled plates in UI camera space
 * as their owners move, while the control on a plate writes health, name and image values to its
 * renderer and runs floating messages. The fixture loads the settings, registers an inactive plate
 * prototype and installs a texture manager backed by a fake loader before a test adds a plate.
 * Moves and messages need runtime steps to show, whereas property writes are read back at once.
 */
#include "kestrune/ui/name_plates/hud_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/log/log_capture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/text/text_mesh.h"
#include "kestrune/core/base/kes_const.h"
#include "tests/ui/name_plates/name_plate_fixture.h"
#include "tests/ui/support/fake_texture_loader.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector3;
using HUD::HUDControl;
using HUD::HUDManager;
using Keyword = KesConst::ShaderKeyword;

TEST(TransformationParam, MapsScreenPointsAndDepths) {
    HUD::TransformationParam p;
    p.cameraPixelWidth = 1920;
    p.cameraPixelHeight = 1080;
    const float s = 5, a = 16.0f / 9.0f;
    // Five units up and down and 5 * 16 / 9 = 8.8889 to each side, so the screen corners map to
    // the corners of this rectangle.
    p.uiCameraScreenRect = Engine::Rect(-0.5f * a * 2 * s, -s, a * 2 * s, 2 * s);
    p.viewDepthNear = 10, p.viewDepthFar = 110, p.canvasDepthRangeNear = 0, p.canvasDepthRangeFar = 1;
    const struct {
        Vector3 screen, ui;
    } cases[] = {
        {{960, 540, 60}, {0, 0, 0.5f}},
        {{0, 0, 5}, {-8.8889f, -5, 0}},
        {{1920, 1080, 200}, {8.8889f, 5, 1}},
    };
    // Depth 60 is halfway from 10 to 110 and gives 0.5; 5 and 200 lie outside that range and are
    // clamped to 0 and 1.
    for (const auto& c : cases) {
        const Vector3 got = p.ProjectToUICameraSpace(c.screen);
        EXPECT_NEAR(got.x, c.ui.x, 1e-3) << c.screen.x;
        EXPECT_NEAR(got.y, c.ui.y, 1e-3) << c.screen.x;
        EXPECT_NEAR(got.z, c.ui.z, 1e-5) << c.screen.x;
    }
    // Equal ends (both 0 by default) give the near or the far end, never NaN.
    p.viewDepthNear = p.viewDepthFar = 0;
    EXPECT_EQ(p.ProjectToUICameraSpace({0, 0, 0}).z, 0);
    EXPECT_EQ(p.ProjectToUICameraSpace({0, 0, 30}).z, 1);
}

class HUDManagerTest : public NamePlateFixture {
protected:
    HUDManagerTest() {
        auto done = HUD::HUDSetting::InitAsync(Catalog());
        // Loading finishes over several frames, so the runtime is stepped until the result is
        // ready; Get() then brings out a failure as an exception.
        EXPECT_TRUE(StepUntil([&] { return done.IsReady(); }));
        EXPECT_NO_THROW(done.Get());
        EXPECT_NE(HUD::HUDSetting::Loaded(), nullptr);
        Engine::GameObject* ui = Engine::GameObject::Create("UI Camera");
        ui->AddComponent<Engine::Camera>()->orthographicSize =
            5;  // main camera aspect 2: rect (-10, -5, 20, 10)
        Engine::GameObject* plate = Engine::GameObject::Create("Plate");
        HUDControl* control = plate->AddComponent<HUDControl>();
        control->meshRenderer = plate->AddComponent<Engine::MeshRenderer>();
        control->nameText = Text("Name", plate)->GetComponent<Engine::TextMesh>();
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* slot = Text("Message" + std::to_string(i), plate);
            // An inactive slot counts as free. The message test also watches this flag to learn
            // when a message has ended.
            slot->SetActive(false);
            control->messageTextList.push_back(slot->GetComponent<Engine::TextMesh>());
        }
        plate->SetActive(false);
        Resource::Pool::KesPool::CreatePool("Plate", plate, 0);
        // The fake loader hands over an image when a test calls Deliver, which lets a test choose
        // the order of arrival.
        HUDManager::SetTextureManager(std::make_unique<HUD::TTextureManager<HUDControl>>(loader.Function()));
    }
    static Engine::GameObject* Text(const std::string& name, Engine::GameObject* parent) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->AddComponent<Engine::TextMesh>();
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Returns the plate passed to the callback, which has to run before AddHUD returns; otherwise
    // the result is null, hence the null checks in the tests.
    HUDControl* Add(Engine::Transform* owner, float height = 0) {
        HUDControl* got = nullptr;
        HUDManager::AddHUD(owner, height,
                           [&](Engine::GameObject* plate) { got = plate->GetComponent<HUDControl>(); });
        return got;
    }
    // Reads the value back from the renderer's property block. A property that was never written
    // gives -1, which cannot be mistaken for an off switch at 0.
    static float Float(HUDControl& c, int id) {
        Engine::MaterialPropertyBlock block;
        c.meshRenderer->GetPropertyBlock(block);
        return block.GetFloat(id).value_or(-1);
    }
    static Engine::Vector4 Vector(HUDControl& c, int id) {
        Engine::MaterialPropertyBlock block;
        c.meshRenderer->GetPropertyBlock(block);
        return block.GetVector(id).value_or(Engine::Vector4(-1, -1, -1, -1));
    }
    FakeLoader loader;
};

TEST_F(HUDManagerTest, PlatesAreProjectedIntoUiCameraSpaceOrMovedOutOfView) {
    HUDManager* manager = HUDManager::Instance();
    runtime.Step();
    const struct {
        const char* name;
        Vector3 owner;
        bool scriptActive;
        Vector3 local;
    } cases[] = {
        {"quarter, mid depth", {-4, -1, 60}, true, {-5, 0, 0.5f}},  // height 1: viewport y 0.5
        {"near end", {0, -1, 5}, true, {0, 0, 0}},
        {"hidden by the script", {0, -1, 60}, false, {0, 0, -1000}},
        {"beyond the cull distance", {0, 0, 100.5f}, true, {0, 0, -1000}},
        {"behind the camera", {0, 0, -5}, true, {0, 0, -1000}},
    };
    std::vector<HUDControl*> plates;
    std::vector<Engine::Transform*> owners;
    for (const auto& c : cases) {
        owners.push_back(Owner(c.name, c.owner));
        plates.push_back(Add(owners.back(), 1));
        ASSERT_NE(plates.back(), nullptr) << c.name;
        // Visibility chosen by the script is combined with the position checks: a hidden plate is
        // moved away even though its owner is in view.
        plates.back()->SetActive(c.scriptActive);
    }
    runtime.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        Engine::Transform* t = plates[i]->transform();
        EXPECT_EQ(t->parent(), manager->transform()) << c.name;
        // In the first case the owner is a quarter of the way across the view, so x is -10 + 0.25
        // * 20 = -5.
        EXPECT_NEAR(t->localPosition().x, c.local.x, 1e-4) << c.name;
        EXPECT_NEAR(t->localPosition().y, c.local.y, 1e-4) << c.name;
        EXPECT_NEAR(t->localPosition().z, c.local.z, 1e-4) << c.name;
        // Plates out of view are parked at z -1000, and their scale is left unchecked.
        if (c.local.z != -1000) {
            EXPECT_EQ(t->localScale(), Vector3(2, 2, 2)) << c.name;
        }
    }
    HUDManager::ChangeHeight(owners[0], 3);  // viewport y 0.75: ui y -5 + 0.75 * 10
    runtime.Step();
    EXPECT_NEAR(plates[0]->transform()->localPosition().y, 2.5f, 1e-4);
}

TEST_F(HUDManagerTest, InitializeSetsTheSharedParametersAndTheLayerOffset) {
    Engine::GameObject* root = Engine::CreateUIObject("KesUI", screen->transform());
    Engine::GameObject* layer = Engine::CreateUIObject("KesHUD", root->transform());
    KesHUD* hud = layer->AddComponent<KesHUD>();
    HUDManager::Initialize();
    EXPECT_FLOAT_EQ(hud->OffsetY, 0);
    // Initialize copies these values from the loaded settings into the manager, where plates share
    // them.
    EXPECT_EQ(HUDManager::TitleTextureTilingOffset(), Engine::Vector4(1, 0.5f, 0.1f, 0.9f));
    EXPECT_FLOAT_EQ(HUDManager::NoGuildNameOffset(), 0.25f);
    ASSERT_NE(HUDManager::TextureManager(), nullptr);
    // Without a layer at that path it only warns.
    Engine::Destroy(root);
    // The step lets the destruction take effect before the layer is looked up again.
    runtime.Step();
    // Capturing starts after the step, so the warning must come from the second Initialize.
    Engine::LogCapture log;
    HUDManager::Initialize();
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "KesUI/KesHUD"));
}

TEST_F(HUDManagerTest, PropertyWritesKeepEarlierValues) {
    HUDControl* c = Add(Owner("o", Vector3(0, 0, 20)));
    ASSERT_NE(c, nullptr);
    // Sets the shared values first, because UpdateFullName builds the plate's own title vector
    // from them.
    HUDManager::SetHUDControlParams(Engine::Vector4(1, 0.5f, 0.1f, 0.9f), 0.25f);
    c->SetHealthBarEnable(true);
    c->UpdateHealth(0.3f);
    c->UpdateHealthBarColor(Engine::Color32(255, 0, 0, 255), Engine::Color32(0, 0, 255, 255));
    c->UpdateFullName("Hero", false);
    // These checks come after all the writes on purpose: a write that replaced the whole property
    // block would lose the earlier values.
    EXPECT_EQ(Float(*c, Keyword::HealthBarEnableID), 1);
    EXPECT_FLOAT_EQ(Float(*c, Keyword::HealthBarID), 0.3f);
    EXPECT_EQ(Vector(*c, Keyword::LeftColorID), Engine::Vector4(1, 0, 0, 1));
    EXPECT_EQ(Vector(*c, Keyword::RightColorID), Engine::Vector4(0, 0, 1, 1));
    // The first three numbers are the shared ones, while the fourth becomes the 0.25 offset when
    // the flag is false and 0 when it is true. The shared 0.9 does not reach the plate.
    EXPECT_EQ(Vector(*c, Keyword::TitleSTNameID), Engine::Vector4(1, 0.5f, 0.1f, 0.25f));
    EXPECT_EQ(c->nameText->text(), "Hero");
    EXPECT_TRUE(c->hasName);
    c->UpdateFullName("Hero", true);
    EXPECT_EQ(Vector(*c, Keyword::TitleSTNameID), Engine::Vector4(1, 0.5f, 0.1f, 0));
    c->UpdateFullName("   ", false);  // clears the text, leaves the offset
    EXPECT_EQ(c->nameText->text(), "");
    EXPECT_FALSE(c->hasName);
    EXPECT_EQ(Vector(*c, Keyword::TitleSTNameID), Engine::Vector4(1, 0.5f, 0.1f, 0));
}

TEST_F(HUDManagerTest, ImagesComeFromTheSharedManagerAndAStaleRequestNeverShows) {
    HUDControl* c = Add(Owner("o", Vector3(0, 0, 20)));
    ASSERT_NE(c, nullptr);
    Engine::Texture2D sword(4, 4), shield(4, 4), crown(4, 4);
    c->UpdateIconImage("sword");
    c->UpdateIconImage("shield");  // supersedes sword
    c->UpdateTitleImage("crown");
    // The newer request is answered first and the superseded one after it, the order in which a
    // late image could overwrite the right one.
    loader.Deliver("shield", &shield);
    loader.Deliver("sword", &sword);
    loader.Deliver("crown", &crown);
    Engine::MaterialPropertyBlock block;
    c->meshRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture(Keyword::ImageIconID), &shield);
    EXPECT_EQ(block.GetTexture(Keyword::TitleImageID), &crown);
    EXPECT_EQ(Float(*c, Keyword::ImageIconEnableID), 1);
    EXPECT_EQ(Float(*c, Keyword::TitleEnableID), 1);
    // The late sword image was not shown but was still kept by the manager, so no further delivery
    // is needed.
    c->UpdateIconImage("sword");  // cached: at once
    c->meshRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture(Keyword::ImageIconID), &sword);
    c->UpdateTitleImage("missing");
    c->UpdateTitleImage(" ");  // off, and the waiting request is dropped
    EXPECT_EQ(Float(*c, Keyword::TitleEnableID), 0);
    // The answer arrives after the title was switched off and must not turn it back on.
    loader.Deliver("missing", &crown);
    EXPECT_EQ(Float(*c, Keyword::TitleEnableID), 0);
    EXPECT_THROW(c->SetTexture(&sword), std::logic_error);
    EXPECT_EQ(c->GetTexture(), nullptr);
}

TEST_F(HUDManagerTest, MessagesUseTheRingAndNeverReshowAPlateTheScriptHid) {
    HUDControl* c = Add(Owner("o", Vector3(0, 0, 20)));
    ASSERT_NE(c, nullptr);
    const Engine::Color32 white(255, 255, 255, 255), clear(255, 255, 255, 0);
    auto show = [&](const std::string& text) {
        // Set before every message because showing one consumes the position and resets it to
        // zero.
        c->SetTextPosition(Vector3(1, 2, 3));
        c->ShowMessage(text, white, white, Vector3(0, 1, 0), Vector3(0, 2, 0), 2, 1, 0.02f, 0.02f, clear);
    };
    show("a");
    show("b");
    show("c");
    EXPECT_EQ(c->TextPos, Vector3());
    // Three messages in three slots bring the index from 0 through 1 and 2 back to 0, where the
    // first one is still running.
    EXPECT_EQ(c->nextMessageIndex, 0);
    EXPECT_FALSE(c->NextMessageIndexCanShow());
    show("d");  // slot 0 still runs: dropped, the ring moves on
    EXPECT_EQ(c->messageTextList[0]->text(), "a");
    EXPECT_EQ(c->nextMessageIndex, 1);
    // The message starts at the x and y that were set; the z of 3 is dropped.
    EXPECT_EQ(c->messageTextList[0]->transform()->localPosition(), Vector3(1, 2, 0));
    // Slot 2 was started last, so once it is free the checks on slot 0 see a finished animation.
    ASSERT_TRUE(StepUntil([&] { return !c->messageTextList[2]->gameObject()->activeSelf(); }));
    EXPECT_FALSE(c->Active());  // no name, no health bar
    EXPECT_NEAR(c->messageTextList[0]->transform()->localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(c->messageTextList[0]->color.a, 0, 1e-4);
    // The end point is taken as given, not added to the start at 1,2.
    EXPECT_EQ(c->messageTextList[0]->transform()->localPosition(), Vector3(0, 2, 0));

    // The health bar alone would keep the plate visible, so the hidden state checked below comes
    // from the script's SetActive(false).
    c->SetHealthBarEnable(true);
    c->SetActive(false);
    // The index stood at 1 after the dropped message, so this one runs in slot 1. Neither its
    // start nor its end may show the plate.
    show("e");
    EXPECT_FALSE(c->Active());
    ASSERT_TRUE(StepUntil([&] { return !c->messageTextList[1]->gameObject()->activeSelf(); }));
    EXPECT_FALSE(c->Active());
    c->SetActive(true);
    EXPECT_TRUE(c->Active());
}

TEST(HUDControlText, RichTextTagsAndSpaces) {
    // The style is a sum of bits: 1 is bold, 2 italic, 4 underline and 256 subscript. Lower bits
    // wrap first, so bold ends up innermost.
    EXPECT_EQ(HUDControl::SetTextFontStyleRichText("v", 1 + 4 + 256), "<sub><u><b>v</b></u></sub>");
    EXPECT_EQ(HUDControl::SetTextFontStyleRichText("v", 1 + 2), "<i><b>v</b></i>");
    EXPECT_EQ(HUDControl::SetTextFontStyleRichText("v", 0), "v");
    EXPECT_EQ(HUDControl::GetSpace(3), "   ");
    // A negative count gives an empty string instead of a huge length.
    EXPECT_EQ(HUDControl::GetSpace(-1), "");
}

}  // namespace
}  // namespace Kestrune::UI::Tests
