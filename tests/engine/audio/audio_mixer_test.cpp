/*
 * Checks the mixer at two levels: the runtime object with its group tree, snapshots and exposed
 * parameters, and the parsing of mixer documents into the index-based definition it is built from.
 * A group's volume comes from the active snapshot or a running blend unless an exposed parameter
 * overrides it, and its gain also takes in its ancestors. Blends advance with the runtime's
 * frames, which is why the fixture holds a Runtime.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_loaders.h"
#include "engine/content/content_error.h"
#include "engine/core/runtime.h"

namespace Engine::AudioTests {
namespace {

// Groups refer to their parent by index, with -1 for the root: Music and Sound hang under Master,
// and Bgm under Music. Exposed parameters use the same indexes, and each snapshot lists one volume
// per group in group order, so reordering the groups means changing all three tables.
AudioMixerDefinition Definition() {
    AudioMixerDefinition d;
    d.groups = {{"Master", -1}, {"Music", 0}, {"Bgm", 1}, {"Sound", 0}};
    d.exposed = {{"MusicVolume", 1}, {"SoundVolume", 3}};
    d.snapshots = {{"Normal", {0, -10, 0, -20}}, {"Quiet", {0, -30, 0, -40}}};
    return d;
}

class AudioMixerTest : public ::testing::Test {
protected:
    // For groups known to exist, as FindGroup's null result isn't checked.
    float Volume(const char* group) { return mixer.FindGroup(group)->volume(); }

    Runtime runtime;
    AudioMixer mixer{"Main", Definition()};
};

TEST_F(AudioMixerTest, ExposedParametersOverrideTheSnapshotUntilCleared) {
    float value = 0;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    // No transition has run yet, so this shows that the first snapshot, Normal, is active from the
    // start.
    EXPECT_EQ(value, -10.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -3));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -3.0f);
    EXPECT_EQ(Volume("Music"), -3.0f);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    // Clearing goes back to the snapshot's value, which the override had hidden but not replaced.
    EXPECT_EQ(Volume("Music"), -10.0f);
    // An unknown parameter name is reported through the return value, not by an exception.
    EXPECT_FALSE(mixer.SetFloat("Nope", 1));
    EXPECT_FALSE(mixer.GetFloat("Nope", value));
    EXPECT_FALSE(mixer.ClearFloat("Nope"));
}

TEST_F(AudioMixerTest, GainMultipliesDownTheTree) {
    mixer.SetFloat("MusicVolume", -6.0206f);
    // Bgm and Master are at 0 dB, so Bgm's gain is 1 * 0.5 * 1, with the half coming from its
    // parent Music.
    EXPECT_NEAR(mixer.FindGroup("Bgm")->gain(), 0.5f, 1e-4);
    mixer.SetFloat("MusicVolume", -80);
    // -80 dB would work out as 0.0001, but the gain must be exactly 0: that level counts as
    // silence, and it silences the children too.
    EXPECT_EQ(mixer.FindGroup("Bgm")->gain(), 0.0f);
    EXPECT_EQ(mixer.FindGroup("Bgm")->parent()->name(), "Music");
    EXPECT_EQ(mixer.masterGroup()->parent(), nullptr);
}

TEST_F(AudioMixerTest, FindsGroupsByPathPart) {
    std::vector<std::string> names;
    for (auto* g : mixer.FindMatchingGroups("Master/Music")) names.push_back(g->name());
    // Bgm matches as well because its path, Master/Music/Bgm, contains the part asked for; Sound's
    // path doesn't.
    EXPECT_EQ(names, (std::vector<std::string>{"Music", "Bgm"}));
    EXPECT_EQ(mixer.FindGroup("Missing"), nullptr);
    EXPECT_EQ(mixer.FindSnapshot("Missing"), nullptr);
}

TEST_F(AudioMixerTest, SnapshotTransitionBlendsOverItsTime) {
    // One second is 60 frames. After 30 of them Music is halfway from -10 to -30, at -20, and
    // Sound halfway from -20 to -40, at -30. The last step checks that the volumes hold once the
    // blend is over.
    mixer.FindSnapshot("Quiet")->TransitionTo(1.0f);
    const struct {
        int frames;
        float music;
        float sound;
    } steps[] = {{30, -20, -30}, {30, -30, -40}, {30, -30, -40}};
    for (const auto& s : steps) {
        runtime.RunFrames(s.frames);
        EXPECT_NEAR(Volume("Music"), s.music, 1e-3);
        EXPECT_NEAR(Volume("Sound"), s.sound, 1e-3);
    }
    EXPECT_EQ(mixer.activeSnapshot()->name(), "Quiet");
    mixer.SetFloat("SoundVolume", 0);
    // A transition time of 0 takes effect at once, without a frame in between.
    mixer.FindSnapshot("Normal")->TransitionTo(0);
    EXPECT_EQ(Volume("Music"), -10.0f);
    EXPECT_EQ(Volume("Sound"), 0.0f);  // still overridden
}

TEST_F(AudioMixerTest, TransitionStartsFromWhereABlendIs) {
    mixer.FindSnapshot("Quiet")->TransitionTo(1.0f);
    runtime.RunFrames(30);
    // Halfway through the first blend Music is at -20, so halfway back to -10 it is at -15.
    // Starting from Quiet's own -30 would give -20 instead.
    mixer.FindSnapshot("Normal")->TransitionTo(1.0f);
    runtime.RunFrames(30);
    EXPECT_NEAR(Volume("Music"), -15.0f, 1e-3);
}

TEST(AudioMixerDefinition, RejectsInconsistentTables) {
    // Each table breaks one rule. In "later parent", group 1 names group 2 as its parent, which is
    // refused because parents have to come earlier in the list; that order also rules out cycles.
    const struct {
        const char* name;
        AudioMixerDefinition def;
        const char* message;
    } cases[] = {
        {"no groups", {{}, {}, {{"S", {}}}}, "audio mixer has no groups"},
        {"root with parent", {{{"Master", 0}}, {}, {{"S", {0}}}}, "the first audio mixer group must be the root"},
        {"later parent", {{{"Master", -1}, {"A", 2}, {"B", 0}}, {}, {{"S", {0, 0, 0}}}},
         "audio mixer group \"A\" needs an earlier group as parent"},
        {"duplicate group", {{{"Master", -1}, {"Master", 0}}, {}, {{"S", {0, 0}}}},
         "audio mixer has two groups named \"Master\""},
        {"parameter without group", {{{"Master", -1}}, {{"V", 4}}, {{"S", {0}}}},
         "audio mixer parameter \"V\" names no group"},
        {"no snapshot", {{{"Master", -1}}, {}, {}}, "audio mixer has no snapshot"},
        {"short snapshot", {{{"Master", -1}, {"A", 0}}, {}, {{"S", {0}}}},
         "audio mixer snapshot \"S\" needs one volume per group"},
    };
    for (const auto& c : cases) {
        try {
            AudioMixer::Validate(c.def);
            // Reached only when nothing was thrown; without it a rule that is no longer enforced
            // would pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(MixerDocument, ReadsGroupsParametersAndSnapshots) {
    AudioMixerDefinition def = ParseMixerDocument(R"({"kind": "mixer",
        "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
        "exposed": [{"name": "MusicVolume", "group": "Music"}],
        "snapshots": [{"name": "Normal", "volumes": {"Music": -12}}]})",
                                                  "Main.mixer");
    ASSERT_EQ(def.groups.size(), 2u);
    // The parser turns names into indexes: Master is group 0 and Music group 1.
    EXPECT_EQ(def.groups[1].parent, 0);
    ASSERT_EQ(def.exposed.size(), 1u);
    EXPECT_EQ(def.exposed[0].group, 1);
    // A group that the snapshot leaves out gets 0 dB, so the list still has one volume per group.
    EXPECT_EQ(def.snapshots[0].volumes, (std::vector<float>{0, -12}));
}

TEST(MixerDocument, ErrorsNameTheDocumentAndPointer) {
    // Errors tied to a place give a JSON pointer after the document name; the duplicate parameter
    // gives only the name and the mixer's message. The "settings" case also has empty groups, so
    // it pins down that the kind is checked first.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[", "m.mixer: not valid JSON"},
        {R"({"kind": "settings", "groups": [], "snapshots": []})", "m.mixer: /kind: expected \"mixer\""},
        {R"({"kind": "mixer", "groups": [], "snapshots": []})", "m.mixer: /groups: expected a non-empty array"},
        {R"({"kind": "mixer", "groups": [{"name": "M"}, {"name": "A", "parent": "X"}], "snapshots": [{"name": "S"}]})",
         "m.mixer: /groups/1/parent: no earlier group \"X\""},
        {R"({"kind": "mixer", "groups": [{"name": "M"}], "snapshots": [{"name": "S", "volumes": {"Q": 1}}]})",
         "m.mixer: /snapshots/0/volumes/Q: no group \"Q\""},
        {R"({"kind": "mixer", "groups": [{"name": "M", "volume": 1}], "snapshots": [{"name": "S"}]})",
         "m.mixer: /groups/0/volume: unknown member \"volume\""},
        {R"({"kind": "mixer", "groups": [{"name": "M"}], "exposed": [{"name": "V", "group": "M"}, {"name": "V", "group": "M"}], "snapshots": [{"name": "S"}]})",
         "m.mixer: audio mixer has two parameters named \"V\""},
    };
    for (const auto& c : cases) {
        try {
            ParseMixerDocument(c.text, "m.mixer");
            ADD_FAILURE() << c.text;
        } catch (const ContentError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace Engine::AudioTests
