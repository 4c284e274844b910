/*
 * Checks how the text system's resource hook finds assets in the client's resource loader. A path
 * is cut down to its bare file name, the first request starts a load and returns null, and later
 * requests return the asset once it has arrived. The fixture adds a folder with one sprite asset
 * to the catalog for this.
 */
#include "kestrune/ui/text_resources/text_resources_provider.h"

#include <gtest/gtest.h>

#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"
#include "engine/ui/text_types.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class TextResourcesProviderTest : public KesResourceTest::CatalogFixture {
protected:
    void SetUp() override {
        Engine::RegisterUiTextTypes(Engine::TypeRegistry::Instance());
        CatalogFixture::SetUp();
        const KesResourceTest::fs::path extra = KesResourceTest::MakeTempFolder("text-resources");
        // Handed to the fixture's cleanup list before anything is written into it.
        cleanup.folders.push_back(extra);
        KesResourceTest::WriteText(
            extra / "Icons.asset",
            R"({"kind": "settings", "type": "Engine.TextSpriteAsset", "fields": {"spriteNames": ["coin"]}})");
        catalog->AddFolder(extra);
        // Must come after AddFolder, or the loader would not know the name "Icons".
        loader->InitializeByLocal(nullptr);  // names the new asset too
    }
    TextResourcesProvider provider;
};

TEST_F(TextResourcesProviderTest, LoadsByBareNameOnceTheAssetHasArrived) {
    EXPECT_EQ(provider.Load("Sprite Assets/Icons.asset"), nullptr);  // starts the load
    // Polls with Load itself, so repeated requests during a running load have to be harmless.
    ASSERT_TRUE(StepUntil([&] { return provider.Load("Sprite Assets/Icons.asset") != nullptr; }));
    Engine::Object* icons = provider.Load("Sprite Assets/Icons.asset");
    EXPECT_EQ(provider.Load("Other/Icons"), icons);  // the same file name under another folder
    EXPECT_EQ(dynamic_cast<Engine::TextSpriteAsset*>(icons)->spriteNames, std::vector<std::string>{"coin"});
    auto info = Resource::KesResource::Load("Icons", Resource::ResourceUser("someone else"), {});
    ASSERT_NE(info, nullptr);
    // The provider is entered as a user of the asset under its own name, beside whoever else asks
    // for it.
    EXPECT_TRUE(info->HasUser(Resource::ResourceUser(TextResourcesProvider::kOwner)));
    EXPECT_EQ(provider.Load("Fonts/Missing.asset"), nullptr);
    // A path that ends in a slash leaves an empty file name, which gives null like an unknown one.
    EXPECT_EQ(provider.Load("Fonts/"), nullptr);

    // Through the hook the type is checked.
    Engine::TextResources::SetProvider(std::make_shared<TextResourcesProvider>());
    EXPECT_NE(Engine::TextResources::Load<Engine::TextSpriteAsset>("Icons"), nullptr);
    // The asset exists but is a sprite asset, so asking for it as settings gives null.
    EXPECT_EQ(Engine::TextResources::Load<Engine::TextSettings>("Icons"), nullptr);
    // The provider is installed statically and would otherwise stay in place for the tests that
    // follow.
    Engine::TextResources::SetProvider(nullptr);
}

TEST(TextResourcesProviderNames, BareFileNames) {
    // Everything up to the last slash or backslash is cut off, and then only the last extension,
    // so "x.y.z" keeps "x.y".
    EXPECT_EQ(TextResourcesProvider::FileNameWithoutExtension("Sprite Assets/Icons.asset"), "Icons");
    EXPECT_EQ(TextResourcesProvider::FileNameWithoutExtension("a\\b\\Main"), "Main");
    EXPECT_EQ(TextResourcesProvider::FileNameWithoutExtension("Fonts/"), "");
    EXPECT_EQ(TextResourcesProvider::FileNameWithoutExtension("x.y.z"), "x.y");
}

// Uses no catalog fixture, so this test sets up no loader, and the request must give null instead
// of failing.
TEST(TextResourcesProviderNames, WithoutALoaderTheAnswerIsNone) {
    TextResourcesProvider provider;
    EXPECT_EQ(provider.Load("Fonts/Main.asset"), nullptr);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
