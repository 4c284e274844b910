/*
 * Exercises the reading of the UI settings and the values derived from them: the texture budget,
 * the default and named render configurations, the layers and the audio player. All but the last
 * test read JSON straight into a settings object on the stack, with a small map standing in for
 * the asset catalog; the last one goes through the catalog. Reading again into the same object
 * replaces the fields present in the JSON and keeps the others. The caching test depends on this:
 * it changes a field after a value was computed and checks whether the old result is still given.
 */
#include "kestrune/ui/settings/ui_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/core/layer_mask.h"
#include "engine/types/type_registry.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

// Resolves {"asset": name} to configurations made by the test.
class ConfigAssets : public Engine::ReadContext {
public:
    // The address is what the JSON refers to and the name is what lookups compare, so two
    // addresses may carry the same name. The map owns the configuration; the returned pointer is
    // valid until the fixture is destroyed or the address is added again.
    RenderTextureConfig* Add(const std::string& address, const std::string& configName) {
        auto c = std::make_unique<RenderTextureConfig>();
        c->ConfigName = configName;
        RenderTextureConfig* raw = c.get();
        configs_[address] = std::move(c);
        return raw;
    }
    Engine::Object* ResolveAsset(std::string_view address) override {
        auto it = configs_.find(std::string(address));
        // An unknown address resolves to null and does not throw.
        return it == configs_.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<RenderTextureConfig>> configs_;
};

class UISettingsTest : public UiFixture {
protected:
    void Read(UISettings& s, const std::string& json) {
        Engine::TypeRegistry::Instance().Of<UISettings>()->ReadFields(nlohmann::json::parse(json), &s, assets);
    }
    // A member of the fixture, so the configurations outlive the settings objects that tests
    // create as locals and that point to them.
    ConfigAssets assets;
};

TEST_F(UISettingsTest, TextureBudgetIsTheRunningPlatformsOrFortyMebibytes) {
    // 41943040 is 40 * 1024 * 1024, used when no entry fits the running platform. An entry for the
    // editor does not count for the player, and a platform may be given by name or by number. In
    // the last row the entry matches, so its 0 is kept and not replaced by the fallback.
    struct Case {
        const char* entries;
        int32_t expected;
    } cases[] = {
        {R"([{"Platform": "LinuxEditor", "TextureBufferSize": 100000000},
             {"Platform": "LinuxPlayer", "TextureBufferSize": 64000000}])", 64000000},
        {R"([{"Platform": "LinuxEditor", "TextureBufferSize": 100000000}])", 41943040},
        {"[]", 41943040},
        {R"([{"Platform": 13, "TextureBufferSize": 0}])", 0},  // matched but not positive
    };
    for (const Case& c : cases) {
        UISettings s;
        Read(s, std::string(R"({"_textureBufferSizeInfo": )") + c.entries + "}");
        EXPECT_EQ(s.TextureBufferSize(), c.expected) << c.entries;
        // The second call must give the same answer. The row with 0 matters most, as a stored 0
        // could be mistaken for a value not yet computed.
        EXPECT_EQ(s.TextureBufferSize(), c.expected) << c.entries;
    }
}

TEST_F(UISettingsTest, DefaultConfigurationIsCachedUntilClearCache) {
    assets.Add("A", "Alpha");
    RenderTextureConfig* beta = assets.Add("B", "Beta");
    assets.Add("C", "Gamma");
    RenderTextureConfig* alpha = static_cast<RenderTextureConfig*>(assets.ResolveAsset("A"));
    UISettings s;
    Read(s, R"({"_RTConfigs": [{"asset": "A"}, {"asset": "B"}, {"asset": "C"}], "_defaultRTConfig": "Beta"})");
    EXPECT_EQ(s.DefaultRenderTextureConfig(), beta);
    // Changes only the default's name; the three configurations read before stay in the list.
    Read(s, R"({"_defaultRTConfig": "Gamma"})");
    EXPECT_EQ(s.DefaultRenderTextureConfig(), beta);  // cached
    Read(s, R"({"_defaultRTConfig": "Missing"})");
    // Without this call the cached result would still be returned and the missing name would go
    // unnoticed.
    s.ClearCache();
    EXPECT_EQ(s.DefaultRenderTextureConfig(), alpha);  // no match: the first

    UISettings none;
    // With no configurations there is no first one to fall back on, so callers have to expect
    // null.
    EXPECT_EQ(none.DefaultRenderTextureConfig(), nullptr);
}

TEST_F(UISettingsTest, ConfigurationLookupIsExactAndTakesTheFirst) {
    // Both assets carry the same name, and the order in the settings list decides which is found.
    RenderTextureConfig* first = assets.Add("A", "Hero");
    assets.Add("B", "Hero");
    UISettings s;
    Read(s, R"({"_RTConfigs": [{"asset": "A"}, {"asset": "B"}]})");
    EXPECT_EQ(s.GetRenderTextureConfig("Hero"), first);
    EXPECT_TRUE(s.HasRenderTextureConfig("Hero"));
    EXPECT_FALSE(s.HasRenderTextureConfig("hero"));
    EXPECT_EQ(s.GetRenderTextureConfig(""), nullptr);
    UISettings empty;
    EXPECT_FALSE(empty.HasRenderTextureConfig("Hero"));
}

TEST_F(UISettingsTest, LayersResolveTheUiNamesOnce) {
    UISettings s;
    EXPECT_EQ(s.Layer(), Engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(s.SortingLayerID(), uiSortingLayer);
    UISettings explicitLayers;
    // The 0 is a real value and must not be taken for an unset one, which would be replaced by the
    // UI sorting layer as in the object above.
    Read(explicitLayers, R"({"_layer": 8, "_sortingLayerID": 0})");
    EXPECT_EQ(explicitLayers.Layer(), 8);
    EXPECT_EQ(explicitLayers.SortingLayerID(), 0);
}

struct RecordingPlayer : IAudioPlayer {
    static inline std::vector<std::string> played;
    void PlayAudio(const std::string& key) override { played.push_back(key); }
};
struct NotAPlayer {};

TEST_F(UISettingsTest, AudioPlayerIsMadeOnceFromItsType) {
    auto& types = Engine::TypeRegistry::Instance();
    types.Register<RecordingPlayer>("Kestrune.UI.Tests.RecordingPlayer").Implements<IAudioPlayer>();
    // Registered without declaring the interface, so the type can be found by name and still has
    // to be refused as a player.
    types.Register<NotAPlayer>("Kestrune.UI.Tests.NotAPlayer");
    UISettings s;
    Read(s, R"({"_audioPlayerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.UI.Tests.RecordingPlayer"}})");
    IAudioPlayer* player = s.AudioPlayer();
    ASSERT_NE(player, nullptr);
    // The same pointer comes back, so the settings keep the player and a caller does not own it.
    EXPECT_EQ(s.AudioPlayer(), player);
    for (const char* name : {"Kestrune.UI.Tests.NotAPlayer", "Kestrune.UI.Tests.Missing", ""}) {
        // A new settings object for each name, so that no result of an earlier lookup can be
        // reused.
        UISettings other;
        Read(other, std::string(R"({"_audioPlayerType": {"m_AssemblyName": "Kestrune", "m_ClassName": ")") + name + "\"}}");
        EXPECT_EQ(other.AudioPlayer(), nullptr) << name;
    }
}

TEST_F(UISettingsTest, LoadsFromTheCatalogWithDefaultsForMissingFields) {
    LoadSettings(R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {"_defaultAtlasName": "Common", "_debug": true}})");
    UISettings* s = UISettings::Instance();
    EXPECT_EQ(s->DefaultAtlasName(), "Common");
    EXPECT_TRUE(s->Debug());
    // This and the following values are absent from the JSON above, so they are the defaults of
    // the settings object.
    EXPECT_EQ(s->TextReplacePattern(), "@(\\d+)@");
    EXPECT_EQ(s->RenderTextureLocation(), Engine::Vector3(1000, 1000, 1000));
    EXPECT_FLOAT_EQ(s->RenderControllerSpacing(), 1000);
    EXPECT_EQ(s->SpriteInputPath(), "Assets/SpriteInputPath");
    s->ClearCache();
    // The loaded settings list no configurations, so a fresh lookup after clearing the cache finds
    // none.
    EXPECT_EQ(s->DefaultRenderTextureConfig(), nullptr);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
