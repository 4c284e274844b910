/*
 * Exercises the manager that lends rigs and render textures to raw image widgets. SetTexture takes
 * an idle rig of the wanted configuration or makes one, puts a texture of the wanted size into the
 * widget and shows the object; ReturnTexture starts from the widget's texture, stops the rig that
 * used it and pools the texture. Rigs stay in the manager's list after a return, which is why the
 * tests compare list sizes and indexes. Each test has its own manager, so the list starts empty.
 */
#include "kestrune/ui/render_textures/render_texture_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/ui/raw_image.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class RenderTextureManagerTest : public UiFixture {
protected:
    RenderTextureManagerTest() {
        // The start position and the scale are unusual on purpose, so that the first test can see
        // them arrive on the rigs.
        Write("Configs/Main.asset", R"({"kind": "settings", "type": "Kestrune.UI.RenderTextureConfig",
            "fields": {"ConfigName": "Main", "StartPosition": [0, 5, 0], "RootScale": [2, 2, 2]}})");
        Write("Configs/Side.asset", R"({"kind": "settings", "type": "Kestrune.UI.RenderTextureConfig",
            "fields": {"ConfigName": "Side"}})");
        LoadSettings(R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {
            "_RTConfigs": [{"asset": "Configs/Main.asset"}, {"asset": "Configs/Side.asset"}],
            "_defaultRTConfig": "Main"}})");
        MakeScreen();
        root = Engine::GameObject::Create("RenderTextureManager");
        // Comes after LoadSettings because the manager works from the loaded settings. It moves
        // the given root far from the origin, to (1000, 1000, 1000) here.
        manager = std::make_unique<RenderTextureManager>(*root->transform());
    }
    Engine::RawImage* Widget() {
        return Box("W", nullptr, Engine::Rect(0, 0, 10, 10))->AddComponent<Engine::RawImage>();
    }
    Engine::GameObject* Model() { return Engine::GameObject::Create("Model"); }

    Engine::GameObject* root = nullptr;
    // Destroyed before the base fixture, as members of a derived class are, so the manager is gone
    // before the fixture's own members go.
    std::unique_ptr<RenderTextureManager> manager;
};

TEST_F(RenderTextureManagerTest, IdleRigsOfAConfigurationAreReusedInOrder) {
    EXPECT_EQ(root->transform()->localPosition(), Engine::Vector3(1000, 1000, 1000));
    Engine::RawImage* w[3] = {Widget(), Widget(), Widget()};
    // No widget is returned in between, so no rig is idle and each call has to make one. The empty
    // name selects the default configuration.
    for (Engine::RawImage* widget : w) manager->SetTexture(*widget, *Model(), false, 64, 64, "");
    ASSERT_EQ(manager->Rigs().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Rigs stand 1000 apart along x, with the configuration's start position added: the third
        // is at (2000, 5, 0) relative to the root.
        EXPECT_EQ(manager->Rigs()[i]->GroupRoot()->localPosition(), Engine::Vector3(1000.0f * i, 5, 0));
        EXPECT_EQ(manager->Rigs()[i]->ConfigName(), "Main");
        EXPECT_EQ(manager->Rigs()[i]->Texture(), w[i]->texture.Get());
    }
    EXPECT_EQ(manager->Rigs()[0]->ObjectsRoot()->localScale(), Engine::Vector3(2, 2, 2));
    for (Engine::RawImage* widget : w) manager->ReturnTexture(*widget);
    EXPECT_EQ(manager->PooledCount(), 3u);
    auto again = manager->SetTexture(*w[1], *Model(), false, 64, 64, "Main");
    // The first idle rig in the list is taken, even though this widget was served by the second
    // one before.
    EXPECT_EQ(again, manager->Rigs()[0]);
    // Two rigs are idle at this point, but both belong to the other configuration, and idle rigs
    // are not converted.
    manager->SetTexture(*Widget(), *Model(), false, 64, 64, "Side");  // another configuration: a new rig
    EXPECT_EQ(manager->Rigs().size(), 4u);
}

TEST_F(RenderTextureManagerTest, AnUnknownConfigurationUsesTheDefaultRigs) {
    Engine::RawImage* widget = Widget();
    for (int i = 0; i < 3; ++i) {
        // The rig is filed under the configuration really used. If it were filed under the unknown
        // name, the search would miss it and the three passes would leave three rigs.
        auto rig = manager->SetTexture(*widget, *Model(), false, 32, 32, "Missing");
        manager->ReturnTexture(*widget);
    }
    ASSERT_EQ(manager->Rigs().size(), 1u);
    EXPECT_EQ(manager->Rigs()[0]->ConfigName(), "Main");
}

TEST_F(RenderTextureManagerTest, TexturesAreReusedOnlyAtTheSameSize) {
    Engine::RenderTexture* first = manager->GetRenderTexture(512, 512);
    EXPECT_EQ(first->format(), Engine::RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(first->depth(), 0);
    Engine::RawImage* widget = Widget();
    // The texture is put into the widget by hand, with no rig behind it. Returning it must still
    // work, because the manager knows the texture as its own.
    widget->texture = first;
    manager->ReturnTexture(*widget);
    EXPECT_EQ(widget->texture.Get(), nullptr);
    // Asked while the 512 by 512 texture is idle. The request must neither get that one nor use it
    // up, as the next line expects it back.
    EXPECT_NE(manager->GetRenderTexture(512, 256), first);
    EXPECT_EQ(manager->GetRenderTexture(512, 512), first);
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}})
        EXPECT_THROW(manager->GetRenderTexture(w, h), std::invalid_argument);
    EXPECT_THROW(manager->SetTexture(*widget, *Model(), false, 0, 0, ""), std::invalid_argument);
}

TEST_F(RenderTextureManagerTest, ForeignTexturesAreLetGoNotPooled) {
    Engine::RawImage* widget = Widget();
    // This texture belongs to the test and dies with it, so a manager that pooled it would later
    // lend out a dangling pointer.
    Engine::RenderTexture foreign(16, 16);
    widget->texture = &foreign;
    EXPECT_FALSE(manager->IsRenderTexture(&foreign));
    manager->ReturnTexture(*widget);
    EXPECT_EQ(widget->texture.Get(), nullptr);
    EXPECT_EQ(manager->PooledCount(), 0u);
    Engine::Texture2D plain(4, 4);
    widget->texture = &plain;
    manager->ReturnTexture(*widget);  // not a render texture: nothing
    EXPECT_EQ(widget->texture.Get(), &plain);
}

TEST_F(RenderTextureManagerTest, StoppingPutsObjectsBackAndSkipsWhatWasDestroyed) {
    Engine::GameObject* parent = Engine::GameObject::Create("Parent");
    Engine::GameObject* model = Model();
    model->transform()->SetParent(parent->transform(), false);
    model->SetLayer(3);
    Engine::GameObject* child = Model();
    child->transform()->SetParent(model->transform(), false);
    Engine::RawImage* widget = Widget();
    // The cast shares ownership, so the rig can still be examined after the widget has been
    // returned.
    auto rig =
        std::static_pointer_cast<RenderController>(manager->SetTexture(*widget, *model, false, 8, 8, ""));
    EXPECT_EQ(model->transform()->parent(), rig->ObjectsRoot());
    EXPECT_TRUE(rig->RigCamera()->gameObject()->activeSelf());
    // By now the model's parent is the rig's own root and its layer has changed. Recording it
    // again would overwrite the original parent and layer, and the return below would restore the
    // wrong ones.
    rig->StartRender(static_cast<Engine::RenderTexture*>(widget->texture.Get()), *model);  // recorded once
    manager->ReturnTexture(*widget);
    EXPECT_EQ(model->transform()->parent(), parent->transform());
    EXPECT_EQ(model->layer(), 3);
    EXPECT_EQ(child->layer(), 3);
    EXPECT_TRUE(rig->IsIdle());
    EXPECT_FALSE(rig->RigCamera()->gameObject()->activeSelf());

    manager->SetTexture(*widget, *model, false, 8, 8, "");
    // The model is under the rig at this moment, so it survives its former parent and the rig is
    // left with a record of a dead one.
    Engine::DestroyImmediate(parent);
    manager->ReturnTexture(*widget);
    EXPECT_EQ(model->transform()->parent(), nullptr);  // its parent is gone: the scene root
    Engine::GameObject* gone = Model();
    manager->SetTexture(*widget, *gone, false, 8, 8, "");
    // Here the shown object itself is gone, so there is nothing left to put back and stopping must
    // skip it.
    Engine::DestroyImmediate(gone);
    EXPECT_NO_THROW(manager->ReturnTexture(*widget));
    rig->Position(Engine::Vector3(1, 2, 3));  // nothing shown: no effect
}

}  // namespace
}  // namespace Kestrune::UI::Tests
