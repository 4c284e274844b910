/*
 * Drives the audio classes from Lua chunks and checks both sides: the values a script gets back,
 * the mixer levels, and the pointers held by the C++ controller. The fixture binds the registered
 * types into its own VM, so each test starts with fresh script globals. Run hands back the first
 * result as text, and ErrorOf the message of a ScriptError.
 */
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/audio/listener/audio_listener_controller.h"
#include "tests/audio/service/service_fixture.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::Audio::Tests {
namespace {

class AudioBindingsTest : public ServiceFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        ServiceFixture::RegisterTypes(registry);
        Testing::RegisterApplicationOnce();
    }
    void SetUp() override {
        ServiceFixture::SetUp();
        Pool("Audio_00002");
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
    }
    // The chunk must return at least one value, which is why those run only for their effect end
    // in `return 0`.
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const Engine::Script::ScriptError& e) {
            return e.Message();
        }
        return "no error";
    }

    Engine::Script::LuaVM vm;
};

TEST_F(AudioBindingsTest, ChannelPropertiesWriteTheMixer) {
    // Setting a property reaches the mixer, while setting the underscored field changes only what
    // voiceVolume reads back, hence the 1 here and the -20 dB below.
    EXPECT_EQ(Run(R"(
        local A = Kestrune.Audio.KesAudio
        A.musicVolume = 0.3
        A.musicEnable = false
        local off = tostring(A.musicEnable)
        A._voiceVolume = 1
        return off .. "," .. A.IDLE_LIFETIME .. "," .. A.voiceVolume)"),
              "false,30,1");
    EXPECT_EQ(Db("MusicVolume"), -80.0f);
    EXPECT_NEAR(Db("VoiceVolume"), -20.0f, 1e-3);  // the raw field wrote no row
    // Volume 0.3 was set before the mute and is kept through it: enabling moves the mixer from -80
    // dB to -28 dB with no new volume given.
    Run("Kestrune.Audio.KesAudio.musicEnable = true return 0");
    EXPECT_NEAR(Db("MusicVolume"), -28.0f, 1e-3);
}

TEST_F(AudioBindingsTest, PlayMusicGivesAHandleToScripts) {
    // The callback gets the very handle that PlayMusic returns, and has run before the two are
    // compared.
    EXPECT_EQ(Run(R"(
        local A = Kestrune.Audio
        local got
        local h = A.KesAudio.PlayMusic(2, 0.25, 1, function(handler) got = handler end)
        local parts = { tostring(h == got), tostring(h.state == A.AudioState.Playing), tostring(h.isPlaying),
                        h.length, tostring(h.loop) }
        h:Stop(true)
        parts[#parts + 1] = h.state
        return table.concat(parts, ","))"),
              "true,true,true,3,true,2");
    // The pooled handle's base: Kestrune.Resource.Pool.PoolObjectContainer_AudioSource.
    EXPECT_EQ(Run(R"(
        local h = Kestrune.Audio.KesAudio.PlayMusic(2)
        local parts = { h.key, h.name, tostring(h.disposed), h.pooledObject.name }
        h:Dispose()
        parts[#parts + 1] = tostring(h.disposed)
        parts[#parts + 1] = tostring(h.pooledObject)
        h.key = 7
        parts[#parts + 1] = h.name
        return table.concat(parts, ","))"),
              "2,Audio_00002,false,Audio_00002,true,nil,Audio_00007");
    // Stop takes a number as well as a boolean, and the state reads 2 straight after either form.
    EXPECT_EQ(Run(R"(
        local h = Kestrune.Audio.KesAudio.PlayMusic(2)
        h:Stop(0.5)
        return h.state)"),
              "2");
}

TEST_F(AudioBindingsTest, BadArgumentsAreScriptErrors) {
    // A string fits no PlayMusic signature, so the call fails in overload lookup.
    EXPECT_NE(ErrorOf("Kestrune.Audio.KesAudio.PlayMusic('x')").find("no overload"), std::string::npos)
        << ErrorOf("Kestrune.Audio.KesAudio.PlayMusic('x')");
}

TEST_F(AudioBindingsTest, ListenerControllerIsAGlobalClass) {
    Engine::GameObject* go = Engine::GameObject::Create("Listener");
    auto* controller = go->AddComponent<AudioListenerController>();
    Engine::Transform* target = Engine::GameObject::Create("Target")->transform();
    target->SetPosition(Engine::Vector3(4, 0, 0));
    vm.SetGlobal("listener", controller);
    vm.SetGlobal("target", target);
    Run("listener:SetPositionTarget(target, false, 0) listener:SetRotationTarget(target) return 0");
    // The getters return the same Transform pointer that went through Lua, so the binding keeps
    // object identity.
    EXPECT_EQ(controller->positionTarget(), target);
    EXPECT_EQ(controller->rotationTarget(), target);
    EXPECT_EQ(Run("return tostring(AudioListenerController ~= nil)"), "true");
}

}  // namespace
}  // namespace Kestrune::Audio::Tests
