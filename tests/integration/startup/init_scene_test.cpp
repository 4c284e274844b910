/*
 * Plays a start-up video under a simulated clock and checks when the scene may go on: at once if
 * there is nothing to play, at the clip's end, or after a timeout. The fixture builds a scene and
 * a player by hand, each test calls PlayVideo itself and then steps frames, and AfterVideoStarted
 * tells whether the wait is over. The last test follows the video's sound through the music switch
 * and changes of window focus.
 */
#include "kestrune/integration/startup/init_scene.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/video/video_player.h"
#include "kestrune/audio/settings/init_music_settings.h"

namespace Kestrune::Tests {
namespace {

using Audio::InitMusicSettings;

class InitSceneTest : public ::testing::Test {
protected:
    InitSceneTest() : runtime(Options()) {}
    // Each frame lasts 0.1 seconds, so ten frames make one second of video and the frame counts in
    // the tests can be worked out exactly.
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.fixedFrameInterval = 0.1;
        return options;
    }
    // A start-up object whose routine is not running (the test drives PlayVideo).
    InitScene* MakeScene(Engine::VideoPlayer* player) {
        // The object stays inactive while it is put together, so _videoPlayer is set and the
        // component is disabled before activation. Tests that need it running enable it
        // themselves.
        Engine::GameObject* object = Engine::GameObject::Create("InitScene");
        object->SetActive(false);
        InitScene* scene = object->AddComponent<InitScene>();
        scene->_videoPlayer = player;
        scene->SetEnabled(false);
        object->SetActive(true);
        return scene;
    }
    // The fixture owns the clip, because the player is given only a raw pointer to it. The source
    // member is changed only when withAudio is true and then refers to the newest audio source.
    Engine::VideoPlayer* MakePlayer(double length, bool broken, bool withAudio) {
        clip = std::make_unique<Engine::VideoClip>();
        clip->length = length;
        clip->broken = broken;
        Engine::GameObject* object = Engine::GameObject::Create("Video");
        Engine::VideoPlayer* player = object->AddComponent<Engine::VideoPlayer>();
        player->clip = clip.get();
        if (withAudio) source = object->AddComponent<Engine::AudioSource>();
        return player;
    }

    Engine::Runtime runtime;
    Engine::LogCapture log;
    std::unique_ptr<Engine::VideoClip> clip;
    Engine::AudioSource* source = nullptr;
};

TEST_F(InitSceneTest, NoPlayerOrNoClipSkipsTheVideo) {
    InitScene* noPlayer = MakeScene(nullptr);
    noPlayer->PlayVideo(true, 1);
    EXPECT_TRUE(noPlayer->AfterVideoStarted());

    Engine::VideoPlayer* player = MakePlayer(1, false, false);
    player->clip = nullptr;
    InitScene* noClip = MakeScene(player);
    noClip->PlayVideo(true, 1);
    EXPECT_TRUE(noClip->AfterVideoStarted());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(InitSceneTest, WindowsSevenSkipsTheVideoOtherSystemsPlayIt) {
    for (const auto& [system, skips] : {std::pair{"Windows 7 Service Pack 1", true}, {"Windows 10", false},
                                        {"Linux 6.1.0", false}}) {
        runtime.application().operatingSystem = system;
        Engine::VideoPlayer* player = MakePlayer(1, false, false);
        InitScene* scene = MakeScene(player);
        scene->SetEnabled(true);
        scene->PlayVideo(true, 1);
        EXPECT_EQ(scene->AfterVideoStarted(), skips) << system;
        EXPECT_EQ(player->isPlaying(), !skips) << system;
    }
}

TEST_F(InitSceneTest, GoesOnAtTheClipsEnd) {
    Engine::VideoPlayer* player = MakePlayer(1.0, false, false);
    InitScene* scene = MakeScene(player);
    scene->SetEnabled(true);
    scene->PlayVideo(true, 1);
    EXPECT_TRUE(player->isPlaying());
    // Five frames are 0.5 seconds, half of the clip. Six more make 1.1 seconds, just past its end,
    // and the missing warning shows that the wait ended by the clip and not by the timeout.
    runtime.RunFrames(5);
    EXPECT_FALSE(scene->AfterVideoStarted());
    runtime.RunFrames(6);
    EXPECT_TRUE(scene->AfterVideoStarted());
    EXPECT_FALSE(log.Contains("did not end"));
}

TEST_F(InitSceneTest, AClipThatNeverEndsTimesOutAfterItsLengthAndTheMargin) {
    Engine::VideoPlayer* player = MakePlayer(1.0, true, false);
    InitScene* scene = MakeScene(player);
    scene->SetEnabled(true);
    scene->PlayVideo(true, 1);
    // The deadline is the clip's length plus the margin, turned into frames. Stopping two frames
    // short and then running four more checks both sides of it without depending on the exact
    // frame.
    runtime.RunFrames(static_cast<int>((1.0 + InitScene::kVideoEndMargin) / 0.1) - 2);
    EXPECT_FALSE(scene->AfterVideoStarted());
    runtime.RunFrames(4);
    EXPECT_TRUE(scene->AfterVideoStarted());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "did not end"));
}

TEST_F(InitSceneTest, TheVideosSoundFollowsTheMusicSwitchAndTheFocusFlagFollowsFocus) {
    struct Case {
        bool musicEnable;
        bool focused;
        bool sourceMuted;
        bool mutedByFocus;
    };
    // The source is muted when the music is off or the focus is lost, but the flag follows focus
    // alone. With music off and focus regained, the source stays muted while the flag is cleared.
    const Case cases[] = {
        {true, true, false, false},
        {true, false, true, true},
        {false, true, true, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "music " << c.musicEnable << " focused " << c.focused);
        // At 100 seconds the clip cannot end during the two frames of a case.
        Engine::VideoPlayer* player = MakePlayer(100, false, true);
        InitScene* scene = MakeScene(player);
        scene->SetEnabled(true);
        scene->PlayVideo(c.musicEnable, 0.4f);
        EXPECT_FLOAT_EQ(source->volume(), 0.4f);
        EXPECT_EQ(source->mute(), !c.musicEnable);
        ASSERT_TRUE(scene->HasFocusListener());
        // The flag starts at the opposite of the expected value, so the check passes only if the
        // focus event writes it.
        InitMusicSettings::SetMuteByFocus(!c.mutedByFocus);
        // The opposite focus goes first, with a frame of its own, so that the second event is a
        // real change of focus in every case.
        runtime.InjectFocus(!c.focused);
        runtime.Step();
        runtime.InjectFocus(c.focused);
        runtime.Step();
        EXPECT_EQ(source->mute(), c.sourceMuted);
        EXPECT_EQ(InitMusicSettings::IsMuteByFocus(), c.mutedByFocus);
        // Disabling removes the listener, so this scene no longer reacts to the focus events of
        // the next case.
        scene->SetEnabled(false);
        EXPECT_FALSE(scene->HasFocusListener());
    }
}

}  // namespace
}  // namespace Kestrune::Tests
