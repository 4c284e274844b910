// Music, a sound and a particle effect played and stopped by a script through the application's
// bindings, heard in the listener's mix.
#include "kestrune/audio/listener/audio_listener_controller.h"
#include "tests/audio/application/application_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class LuaShowTest : public ApplicationFixture {};

TEST_F(LuaShowTest, AScriptPlaysMusicASoundAndAnEffectAndStopsThem) {
    // The three start callbacks have run by the time the chunk builds its result, so `started`
    // lists them in call order; the sound adds its length, 2.5, and the effect the name of its
    // root. The handles and `ended` are Lua globals because the later chunks read them, and a
    // local would end with this one.
    EXPECT_EQ(Run(R"(
        local A = Kestrune.Audio.KesAudio
        local E = Kestrune.Effect.KesEffect
        started = {}
        ended = {}
        music = A.PlayMusic(10, 5, 1, function(h) started[#started + 1] = "music" end)
        sound = A.PlaySound(1001, nil, Vector3.zero, false, true, 0, 1, function(h)
            started[#started + 1] = "sound " .. h.length
        end)
        effect = E.PlayParticleLoop(12, nil, Vector3.zero, Vector3.zero, Vector3.one, function(root)
            started[#started + 1] = "effect " .. root.name
        end, 1, false, function() ended[#ended + 1] = "effect" end, -1)
        return table.concat(started, ", "))"),
              "music, sound 2.5, effect Particle_00012");
    runtime.RunFrames(30);
    EXPECT_GT(HeardLevel(), 0.0f);
    EXPECT_TRUE(Resource::Pool::KesPool::Find("Particle_00012") != nullptr);

    // The first three parts are read before anything is stopped: both handles playing, and -1 as
    // the loop's lifetime. The state is 2 straight after Stop(true) and Stop(0.5) alike, and the
    // effect's end callback has run by the time StopParticle returns, so `ended` already holds its
    // entry.
    EXPECT_EQ(Run(R"(
        local A = Kestrune.Audio.KesAudio
        local parts = { tostring(music.isPlaying), tostring(sound.isPlaying), effect.play_LifeTime }
        music:Stop(true)
        sound:Stop(0.5)
        Kestrune.Effect.KesEffect.StopParticle(effect)
        parts[#parts + 1] = music.state
        parts[#parts + 1] = sound.state
        parts[#parts + 1] = table.concat(ended, ",")
        return table.concat(parts, " "))"),
              "true true -1 2 2 effect");
    // That fade takes 0.8 / 0.5 = 1.6 s, so 2.0 s of frames leaves a margin before silence is
    // expected.
    runtime.RunFrames(Frames(2.0));  // the sound fades out from 0.8 at 0.5 a second
    EXPECT_EQ(HeardLevel(), 0.0f);
    EXPECT_EQ(Run("return tostring(sound.isPlaying)"), "false");
    EXPECT_TRUE(KesAudio::instance()->audios().empty());  // the sweep dropped both handles
    EXPECT_TRUE(Effect::KesEffect::Instance()->particleManager().particles().empty());
}

TEST_F(LuaShowTest, TheWholeAudioAndEffectSurfaceAnswers) {
    // Template names carry a zero-padded id: ten digits for voice 42, five for scene audio 7. They
    // are pooled here because the fixture's own list names only 10, 1001 and 12.
    Pool("Voice_0000000042");
    Pool("SceneAudio_00007");
    // Calls the functions with different argument lists; a call that matched no binding would
    // raise a script error and fail the test. The values read back are, in order: -12 as set, 0 dB
    // for group volume 1, v4 still in Prepare, v1 in Stoping after the stops, lifetimes 1, 3 and
    // -1 for the once, timed and directly built effects, nil for effect id 0, and 30 for
    // IDLE_LIFETIME.
    EXPECT_EQ(Run(R"(
        local A = Kestrune.Audio.KesAudio
        local E = Kestrune.Effect.KesEffect
        local out = {}
        A.SetMixerFloat("MusicVolume", -12)
        out[#out + 1] = A.GetMixerFloat("MusicVolume")
        A.SetMixerGroupVolume("Sound", 1)
        out[#out + 1] = A.GetMixerFloat("SoundVolume")
        A.SwitchSnapshot("Quiet", 0)
        A.SetDefaultFadeSpeed(0.3)
        A.SetLanguageType("")
        local s1 = A.PlaySound(1001, false, false, 0, 1)
        local v1 = A.PlayVoice(42)
        local v2 = A.PlayVoice(42, 0.5)
        local v3 = A.PlayVoice(42, nil, Vector3.zero, false, false, 0)
        local v4 = A.PlayVoice(42, nil, Vector3.zero, 0.5, false, true, 0, 1.2, nil)
        A.instance:SetAllPitch(1.5)
        out[#out + 1] = tostring(v4.state == Kestrune.Audio.AudioState.Prepare)
        local ambience = A.PlaySceneAudio(7)
        A.StopSceneAudio()
        A.StopVoice(42, 0)
        A.StopVoice(42)
        A.Stop(1001)
        A.Stop()
        out[#out + 1] = tostring(v1.state == Kestrune.Audio.AudioState.Stoping)
        local once = E.PlayParticleOnce(12, nil, Vector3.zero, Vector3.zero, Vector3.one, nil, 2, false, nil, -1)
        local timed = E.PlayParticleDuration(12, nil, Vector3.zero, Vector3.zero, Vector3.one, 3, nil, 1, true, nil, 5)
        local direct = Kestrune.Effect.ParticleHandler.New(12, nil, Vector3.zero, Vector3.zero, Vector3.one, -1, nil,
                                                           1, false, nil, -1)
        out[#out + 1] = once.play_LifeTime
        out[#out + 1] = timed.play_LifeTime
        E.StopParticle(12)
        E.StopAllParticle()
        out[#out + 1] = direct.play_LifeTime
        direct:Stop()
        out[#out + 1] = tostring(E.PlayParticleOnce(0, nil, Vector3.zero, Vector3.zero, Vector3.one, nil, 1, false,
                                                    nil, -1))
        out[#out + 1] = A.IDLE_LIFETIME
        return table.concat(out, " "))"),
              "-12 0 true true 1 3 -1 nil 30");
}

TEST_F(LuaShowTest, BadArgumentsAreScriptErrors) {
    auto* listener = camera->AddComponent<AudioListenerController>();
    vm.SetGlobal("listener", listener);
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"listener:SetPositionTarget(nil, true, 1)",
         "bad argument #2 to 'AudioListenerController.SetPositionTarget' (Transform expected for a transition, got none)"},
        {"Kestrune.Effect.KesEffect.PlayParticleOnce(12, nil, Vector3.zero, Vector3.zero, Vector3.one, nil, 1, false, "
         "nil, 40)",
         "customLayer must be -1 or a layer 0..31, got 40"},
    };
    // Only part of the message has to match. Layer 40 is refused because it is neither -1, which
    // the other tests pass, nor within 0..31.
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.code).find(c.error), std::string::npos) << ErrorOf(c.code);
    // The same nil target passes once the second argument is false, so the check depends on the
    // transition and not on the target alone.
    EXPECT_EQ(ErrorOf("listener:SetPositionTarget(nil, false, 1)"), "no error");  // no glide: allowed
}

}  // namespace
}  // namespace Kestrune::Audio::Tests
