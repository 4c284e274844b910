/*
 * Tests how TTextureManager shares one loaded texture among many users. A FakeLoader holds
 * requests until a test delivers an asset by name, so a test decides when and in which order loads
 * finish. Handlers append to a common list of calls, and the tests compare that list with the
 * expected order. Entries are then inspected through Find and Names.
 */
#include "kestrune/ui/name_plates/t_texture_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/text_asset.h"
#include "engine/log/log_capture.h"
#include "tests/ui/support/fake_texture_loader.h"

namespace Kestrune::HUD::Tests {
namespace {

using UI::Tests::FakeLoader;

// A user that reports the texture it was last given.
struct User : ISetTexture {
    void SetTexture(Engine::Texture2D* t) override { shown = t; }
    Engine::Texture2D* GetTexture() override { return shown; }
    // Null until a handler assigns it. ReturnTexture goes by what the user reports, so a user left
    // at null releases nothing.
    Engine::Texture2D* shown = nullptr;
};

class TTextureManagerTest : public ::testing::Test {
protected:
    // The vector owns the textures through unique_ptr, so earlier pointers stay valid when it
    // grows.
    Engine::Texture2D* Tex(const std::string& name) {
        textures.push_back(std::make_unique<Engine::Texture2D>(4, 4));
        textures.back()->SetName(name);
        return textures.back().get();
    }
    // Only logs the answer, as "a:icon" or "a:none". The user is not given the texture and goes on
    // reporting none.
    SetTextureHandler Record(const std::string& tag) {
        return [this, tag](Engine::Texture2D* t) { calls.push_back(tag + ":" + (t ? t->name() : "none")); };
    }
    // Also hands the texture to the user, which a test needs if it wants ReturnTexture to release
    // something. The user is captured by reference and must outlive the request.
    SetTextureHandler Show(User& user, const std::string& tag) {
        return [this, &user, tag](Engine::Texture2D* t) {
            user.SetTexture(t);
            calls.push_back(tag + ":" + (t ? t->name() : "none"));
        };
    }

    // Must be declared before the manager, whose initialiser calls Function() on it.
    FakeLoader loader;
    TTextureManager<User> manager{loader.Function()};
    std::vector<std::unique_ptr<Engine::Texture2D>> textures;
    std::vector<std::string> calls;
};

// Three requests for one name cause a single load, and the handlers run in request order. User a
// asks on two channels and is listed once among the users. The info pointer is read again after
// the cached request, so it must survive the entry's move to the end.
TEST_F(TTextureManagerTest, WaitingRequestsAreAnsweredOnArrivalAndLaterOnesAtOnce) {
    User a, b, c;
    manager.SetTexture(&a, "icon", Record("a"));
    manager.SetTexture(&b, "icon", Record("b"));
    manager.SetTexture(&a, "icon", Record("a-title"), 1);  // the same name as another image
    EXPECT_EQ(loader.requests.size(), 1u);
    EXPECT_TRUE(calls.empty());
    loader.Deliver("icon", Tex("icon"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:icon", "b:icon", "a-title:icon"}));
    const auto* info = manager.Find("icon");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->users, (std::vector<User*>{&a, &b}));
    manager.SetTexture(&c, "icon", Record("c"));
    EXPECT_EQ(calls.back(), "c:icon");
    EXPECT_EQ(info->users.size(), 3u);
}

// Loading leaves the order x, y, z; asking for x again gives y, z, x.
TEST_F(TTextureManagerTest, ACachedRequestMovesItsEntryToTheEnd) {
    User a;
    for (const char* name : {"x", "y", "z"}) {
        manager.SetTexture(&a, name, nullptr, 0);
        loader.Deliver(name, Tex(name));
    }
    manager.SetTexture(&a, "x", nullptr);
    EXPECT_EQ(manager.Names(), (std::vector<std::string>{"y", "z", "x"}));
}

TEST_F(TTextureManagerTest, ReturningTheLastReportingUserDropsTheEntryAndALaterRequestLoadsAgain) {
    User a, b, silent;
    manager.SetTexture(&a, "icon", Show(a, "a"));
    manager.SetTexture(&b, "icon", Show(b, "b"));
    auto record = loader.Deliver("icon", Tex("icon"));
    manager.ReturnTexture(&a);
    EXPECT_NE(manager.Find("icon"), nullptr);
    manager.ReturnTexture(&b);
    // The entry is already gone, so a second return must do no harm.
    manager.ReturnTexture(&b);
    EXPECT_EQ(manager.Find("icon"), nullptr);
    EXPECT_TRUE(record->Users.empty());  // the entry gave its use back
    manager.SetTexture(&a, "icon", Record("again"));
    ASSERT_EQ(loader.requests.size(), 1u);
    loader.Deliver("icon", Tex("icon2"));
    // Getting "icon2" shows that the texture was loaded afresh and not taken from the dropped
    // entry.
    EXPECT_EQ(calls.back(), "again:icon2");

    // A user that reports no texture (as name plates do) releases nothing.
    manager.SetTexture(&silent, "kept", nullptr);
    loader.Deliver("kept", Tex("kept"));
    manager.ReturnTexture(&silent);
    ASSERT_NE(manager.Find("kept"), nullptr);
    EXPECT_TRUE(manager.Find("kept")->HasUser(&silent));
}

// "new" replaces "old" on the default channel, while "title" waits on channel 1 and is untouched.
// Delivering "old" still fills its entry, but no handler runs and user a is not listed there.
// CancelPending silences a waiting request in the same way.
TEST_F(TTextureManagerTest, ALaterRequestOnTheSameChannelSupersedesAWaitingOne) {
    User a;
    manager.SetTexture(&a, "old", Record("old"));
    manager.SetTexture(&a, "title", Record("title"), 1);
    manager.SetTexture(&a, "new", Record("new"));
    loader.Deliver("old", Tex("old"));
    loader.Deliver("new", Tex("new"));
    loader.Deliver("title", Tex("title"));
    EXPECT_EQ(calls, (std::vector<std::string>{"new:new", "title:title"}));
    EXPECT_FALSE(manager.Find("old")->HasUser(&a));
    manager.SetTexture(&a, "late", Record("late"));
    manager.CancelPending(&a);
    loader.Deliver("late", Tex("late"));
    EXPECT_EQ(calls.size(), 2u);
}

// A null asset leaves the entry not ready and calls no handler, neither the waiting one nor a
// later one. An asset of another type makes the entry ready without a texture: the waiting handler
// gets null, and a later request gets no call.
TEST_F(TTextureManagerTest, MissingAndNonTextureAssets) {
    User a, b;
    manager.SetTexture(&a, "missing", Record("missing"));
    loader.Deliver("missing", nullptr);
    EXPECT_FALSE(manager.Find("missing")->isReady);
    manager.SetTexture(&b, "missing", Record("missing-again"));
    EXPECT_TRUE(calls.empty());

    Engine::TextAsset text;
    manager.SetTexture(&a, "text", Record("text"));
    loader.Deliver("text", &text);
    EXPECT_EQ(calls, (std::vector<std::string>{"text:none"}));
    EXPECT_TRUE(manager.Find("text")->isReady);
    manager.SetTexture(&b, "text", Record("text-later"));
    EXPECT_EQ(calls.size(), 1u);
}

// The first handler throws, yet the second must still run. That one asks for the same name while
// answers are being handed out, and is answered at once from the ready entry. Both users count, a
// despite the exception and b only once.
TEST_F(TTextureManagerTest, HandlersMayThrowOrRequestAgain) {
    Engine::LogCapture log;
    User a, b;
    manager.SetTexture(&a, "icon", [](Engine::Texture2D*) { throw std::runtime_error("bad handler"); });
    manager.SetTexture(&b, "icon",
                       [&](Engine::Texture2D*) { manager.SetTexture(&b, "icon", Record("inner")); });
    loader.Deliver("icon", Tex("icon"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "bad handler"));
    EXPECT_EQ(calls, (std::vector<std::string>{"inner:icon"}));
    EXPECT_EQ(manager.Find("icon")->users.size(), 2u);
}

}  // namespace
}  // namespace Kestrune::HUD::Tests
