/*
 * Drives a TextureManager through a fake loader, so each test decides when, in what order and with
 * what object a requested texture arrives. A test loads its settings, constructs the manager,
 * calls SetTexture on raw-image widgets, hands over textures with Deliver, and then checks the
 * widgets, the callback counts, the byte total and the text report. Textures default to 16 x 16
 * and count as 1,024 bytes, and the small budgets are chosen around multiples of that.
 */
#include "kestrune/ui/texture_manager/texture_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/ui/raw_image.h"
#include "tests/ui/support/fake_texture_loader.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class TextureManagerTest : public UiFixture {
protected:
    TextureManagerTest() { MakeScreen(); }
    Engine::RawImage* Widget(const std::string& name) {
        return Box(name, nullptr, Engine::Rect(0, 0, 10, 10))->AddComponent<Engine::RawImage>();
    }
    // The vector owns the texture, and callers get a raw pointer that stays valid when the vector
    // grows, because only the unique_ptr moves. At the default size it counts as 16 * 16 * 4 =
    // 1,024 bytes.
    Engine::Texture2D* Tex(const std::string& name, int w = 16, int h = 16) {
        auto t = std::make_unique<Engine::Texture2D>(w, h);
        t->SetName(name);
        textures.push_back(std::move(t));
        return textures.back().get();
    }
    // Call this before constructing the manager, as the tests do. The limit is given for
    // LinuxPlayer only, in bytes.
    void Budget(int bytes, bool debug) {
        LoadSettings(R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {"_debug": )" +
                     std::string(debug ? "true" : "false") +
                     R"(, "_textureBufferSizeInfo": [{"Platform": "LinuxPlayer", "TextureBufferSize": )" +
                     std::to_string(bytes) + "}]}}");
    }
    // Counts calls under "tag:texture name", or "tag:none" for a null texture. The map is held by
    // reference and the tag by value, so the callback may outlive this call but not the map.
    TextureCallback Count(std::map<std::string, int>& calls, std::string tag) {
        return [&calls, tag](Engine::RawImage*, Engine::Texture2D* t) {
            ++calls[tag + ":" + (t ? t->name() : "none")];
        };
    }

    // These members outlive the manager, which is a local of each test body, so the loader and the
    // raw texture pointers are still valid while it is destroyed.
    FakeLoader loader;
    std::vector<std::unique_ptr<Engine::Texture2D>> textures;
    std::map<std::string, int> calls;
};

TEST_F(TextureManagerTest, SharesOneLoadAndCallsEveryCallbackOnce) {
    LoadSettings();
    TextureManager manager(loader.Function());
    Engine::RawImage* a = Widget("A");
    Engine::RawImage* b = Widget("B");
    manager.SetTexture(*a, "Icon", Count(calls, "a"));
    // The second request comes before any delivery, so it has to join the load already under way
    // instead of starting another.
    manager.SetTexture(*b, "Icon", Count(calls, "b"));
    EXPECT_EQ(loader.Count("Icon"), 1);
    EXPECT_FALSE(a->enabled());  // hidden while loading
    Engine::Texture2D* icon = Tex("Icon");
    loader.Deliver("Icon", icon);
    EXPECT_EQ(a->texture.Get(), icon);
    EXPECT_TRUE(a->enabled() && b->enabled());
    // Comparing the whole map also catches a repeated call or one made with another texture.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"a:Icon", 1}, {"b:Icon", 1}}));
    EXPECT_EQ(manager.TotalBytes(), 1024);

    manager.SetTexture(*Widget("C"), "Icon", Count(calls, "c"));  // cached: at once
    EXPECT_EQ(calls["c:Icon"], 1);
    manager.SetTexture(*Widget("D"), "Other", {});
    // The order was Icon, Other; this request puts Icon last. Widget a already uses Icon, so the
    // user count stays at three (a, b and c) although its callback runs a second time.
    manager.SetTexture(*a, "Icon", Count(calls, "a"));  // requested again: moves to the end
    EXPECT_EQ(manager.Names(), (std::vector<std::string>{"Other", "Icon"}));
    EXPECT_EQ(calls["a:Icon"], 2);
    // The limit 41943040 is 40 * 1024 * 1024. Other was never delivered, so its size prints as
    // null and adds nothing to the 1,024 bytes of Icon.
    EXPECT_EQ(manager.DumpTextureInfos(false),
              "TextureBufferSize now:1024 max:41943040\nname: Other userCount:1 visible:True size:null\n"
              "name: Icon userCount:3 visible:True size:1024\n");
}

TEST_F(TextureManagerTest, AWidgetSwitchedWhileLoadingNeverShowsTheOldTexture) {
    LoadSettings();
    TextureManager manager(loader.Function());
    Engine::RawImage* w = Widget("W");
    manager.SetTexture(*w, "First", Count(calls, "w"));
    manager.SetTexture(*w, "Second", Count(calls, "w"));
    Engine::Texture2D* second = Tex("Second");
    // Delivery is in the reverse order of the requests: the late First would replace Second if the
    // manager still applied it to the widget that once asked for it.
    loader.Deliver("Second", second);
    loader.Deliver("First", Tex("First"));
    EXPECT_EQ(w->texture.Get(), second);
    EXPECT_EQ(calls, (std::map<std::string, int>{{"w:Second", 1}}));
    // First is kept although nobody uses it, so both textures count: 2 * 1,024 = 2,048 bytes.
    EXPECT_EQ(manager.DumpTextureInfos(false),
              "TextureBufferSize now:2048 max:41943040\nname: First userCount:0 visible:False size:1024\n"
              "name: Second userCount:1 visible:True size:1024\n");

    manager.ReturnTexture(*w);  // stays cached without users
    EXPECT_EQ(w->texture.Get(), nullptr);
    EXPECT_EQ(manager.Names().size(), 2u);
}

TEST_F(TextureManagerTest, OverBudgetDisposesHiddenTexturesAndAsksAgainWhenShown) {
    // One texture of 1,024 bytes is already far over 100, so the outcome depends only on whether
    // its widget is visible.
    Budget(100, true);
    Engine::LogCapture log;
    TextureManager manager(loader.Function());
    Engine::RawImage* hidden = Widget("Hidden");
    // The widget must be inactive before the delivery, since that is when the budget is checked.
    hidden->gameObject()->SetActive(false);
    manager.SetTexture(*hidden, "Big", Count(calls, "hidden"));
    auto first = loader.Deliver("Big", Tex("Big"));
    EXPECT_EQ(hidden->texture.Get(), nullptr);
    EXPECT_EQ(manager.TotalBytes(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Auto dispose texture Big"));
    EXPECT_TRUE(first->Users.empty());  // the use was given up

    runtime.Step();
    // The first load has been delivered and is no longer counted, so anything above zero here
    // would be a new request.
    EXPECT_EQ(loader.Count("Big"), 0);  // still hidden: not asked for
    hidden->gameObject()->SetActive(true);
    runtime.Step();
    ASSERT_EQ(loader.Count("Big"), 1);
    Engine::Texture2D* big = Tex("Big");
    loader.Deliver("Big", big);
    EXPECT_EQ(hidden->texture.Get(), big);
    // The callback still owed from the first request runs now, once, without another SetTexture.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"hidden:Big", 1}}));
    EXPECT_EQ(manager.TotalBytes(), 1024);  // visible: kept over budget
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "TextureBufferSize overflow"));
}

TEST_F(TextureManagerTest, OldestUnseenEntryGoesFirst) {
    // Two textures (2,048 bytes) fit in 2,500, three (3,072) do not.
    Budget(2500, false);
    TextureManager manager(loader.Function());
    Engine::RawImage* w = Widget("W");
    // The same widget takes both textures in turn, which leaves One cached without a user while
    // Two stays in use.
    for (const char* name : {"One", "Two"}) {
        manager.SetTexture(*w, name, {});
        loader.Deliver(name, Tex(name));
    }
    manager.SetTexture(*Widget("X"), "Three", {});
    loader.Deliver("Three", Tex("Three"));  // 3,072 bytes: "One" (no user) goes
    EXPECT_EQ(manager.Names(), (std::vector<std::string>{"Two", "Three"}));
    EXPECT_EQ(manager.TotalBytes(), 2048);
}

TEST_F(TextureManagerTest, AnAssetThatIsNotATextureIsReportedAndMeasuredAsNothing) {
    LoadSettings();
    Engine::LogCapture log;
    TextureManager manager(loader.Function());
    Engine::RawImage* w = Widget("W");
    manager.SetTexture(*w, "Wrong", Count(calls, "w"));
    // A GameObject stands where a texture is expected, so the manager has to check the type of
    // what it was given.
    Engine::GameObject* notATexture = Engine::GameObject::Create("Wrong");
    auto info = loader.Deliver("Wrong", notATexture);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "the asset \"Wrong\" is not a 2D texture"));
    EXPECT_TRUE(info->Users.empty());
    EXPECT_EQ(manager.TotalBytes(), 0);
    EXPECT_TRUE(calls.empty());
    loader.Deliver("Missing", nullptr);  // nothing requested it: no effect
    // The widget was hidden when the load began and stays so, as no texture ever came.
    EXPECT_FALSE(w->enabled());
}

TEST_F(TextureManagerTest, CallbacksMaySwitchWidgetsWhileTheyAreWalked) {
    LoadSettings();
    TextureManager manager(loader.Function());
    Engine::RawImage* a = Widget("A");
    Engine::RawImage* b = Widget("B");
    Engine::Texture2D* other = Tex("Other");
    // Other is loaded beforehand so that the switches below are served from the cache, inside the
    // running callback.
    manager.SetTexture(*Widget("Holder"), "Other", {});
    loader.Deliver("Other", other);
    // a's callback moves b (still owed its own callback) to another texture.
    manager.SetTexture(*a, "Shared", [&](Engine::RawImage*, Engine::Texture2D*) {
        ++calls["a"];
        // This takes b out of the users of Shared while they are being walked and before its own
        // turn, so "b:Shared" must never be counted.
        manager.SetTexture(*b, "Other", Count(calls, "b"));
        // Here a leaves Shared from within its own callback, which is why Shared ends with no
        // users.
        manager.SetTexture(*a, "Other", Count(calls, "a"));
    });
    manager.SetTexture(*b, "Shared", Count(calls, "b"));
    loader.Deliver("Shared", Tex("Shared"));
    EXPECT_EQ(calls, (std::map<std::string, int>{{"a", 1}, {"a:Other", 1}, {"b:Other", 1}}));
    EXPECT_EQ(a->texture.Get(), other);
    EXPECT_EQ(b->texture.Get(), other);
    EXPECT_NE(manager.DumpTextureInfos(false).find("name: Shared userCount:0"), std::string::npos);
}

TEST_F(TextureManagerTest, EmptyReportIsItsFirstLine) {
    LoadSettings();
    TextureManager manager(loader.Function());
    EXPECT_EQ(manager.DumpTextureInfos(false), "TextureBufferSize now:0 max:41943040\n");
    // With true the first line is wrapped in a colour tag, and the line break stays outside it.
    EXPECT_EQ(manager.DumpTextureInfos(true),
              "<color=#FF0000>TextureBufferSize now:0 max:41943040</color>\n");
}

}  // namespace
}  // namespace Kestrune::UI::Tests
