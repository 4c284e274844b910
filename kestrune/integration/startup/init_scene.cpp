/*
 * Runs the first scene as one coroutine followed by a chain of callbacks. Run sets up the screen,
 * waits for the local catalog and three settings assets, reads the saved sound settings and hands
 * them to PlayVideo. The video's end, its time limit or a skipped video all lead to AfterVideo,
 * which does its work once and starts the main scene's load. The focus handler exists only while
 * the object is enabled and the video has an audio source.
 */
#include "kestrune/integration/startup/init_scene.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/content/asset_catalog.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/settings/init_music_settings.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/integration/startup/calculate_screen.h"
#include "kestrune/integration/startup/crypt_settings.h"
#include "kestrune/integration/startup/music_settings_reader.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/addressable/addressable_local_init.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune {

using Audio::InitMusicSettings;
using Resource::KesResource;

void InitScene::OnEnable() {
    // A later enable must not start a second Run, so the flag is never cleared.
    if (_started) return;
    _started = true;
    StartCoroutine(Run());
}

void InitScene::OnDisable() {
    // Without the handler, focus changes no longer touch the video's sound. Token 0 means not
    // subscribed, which keeps AfterVideo from removing the listener a second time.
    _onFocusChangedHandler = nullptr;
    if (Engine::VideoPlayer* player = _videoPlayer.Get(); player && _endToken) player->loopPointReached.Remove(_endToken);
    _endToken = 0;
}

void InitScene::OnApplicationFocus(bool hasFocus) {
    if (_onFocusChangedHandler) _onFocusChangedHandler(hasFocus);
}

Engine::Routine InitScene::Run() {
    Engine::Debug::Log("Init Scene Start");
    const auto [width, height] = CalculateScreen::GetResolution();
    Engine::Screen::SetResolution(width, height, true);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::AutoRotation);
    Engine::Screen::SetAutorotateToPortrait(false);
    Engine::Screen::SetAutorotateToPortraitUpsideDown(false);
    Engine::Screen::SetAutorotateToLandscapeLeft(true);
    Engine::Screen::SetAutorotateToLandscapeRight(true);
    FPSControl::SetFrameRate(30);

    // The catalog has to be loaded before the settings assets are requested from it.
    co_yield Resource::AddressableLocalInit::InitAndLoadLocalCatalog();
    Engine::AssetCatalog& catalog = Engine::AssetCatalog::Current();
    // All three loads are requested before the first wait, so none has to wait for another to
    // finish before it is asked for.
    auto resource = Resource::ResourceSettings::InitAsync(catalog);
    auto game = GameSetting::InitAsync(catalog);
    auto crypt = Cryptography::CryptSettings::InitAsync(catalog);
    co_yield resource;
    co_yield game;
    co_yield crypt;

    // Reading has to follow the waits: the reader takes the build configuration from GameSetting,
    // and the cipher takes its key and IV from CryptSettings.
    const MusicSettingsData sound = MusicSettingsReader::Read(_settingsFileName);
    InitMusicSettings::SetMusicSettings(sound.musicEnable, sound.musicVolume, sound.soundEnable, sound.soundVolume);
    PlayVideo(sound.musicEnable, sound.musicVolume);
}

void InitScene::PlayVideo(bool enable, float volume) {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    // With no player, no clip or a Windows 7 system there is nothing to wait for, so start-up goes
    // straight on.
    if (!player || !player->clip.Get() ||
        Engine::Application::operatingSystem().find("Windows 7") != std::string::npos) {
        AfterVideo();
        return;
    }
    _endToken = player->loopPointReached.Add([this](Engine::VideoPlayer*) { AfterVideo(); });
    if (Engine::AudioSource* source = player->GetComponent<Engine::AudioSource>()) {
        source->SetVolume(volume);
        if (!enable) source->SetMute(true);
        // The handler holds a Ref and looks the source up on each focus change, since the source
        // may be gone by then.
        Engine::Ref<Engine::AudioSource> sourceRef(source);
        // The video's own sound follows the music switch; the focus flag follows focus alone.
        _onFocusChangedHandler = [sourceRef, enable](bool focused) {
            // With the music switch off, regaining focus still gives SetMute(true) here, while the
            // next line clears the focus flag.
            if (Engine::AudioSource* s = sourceRef.Get()) s->SetMute(!(focused && enable));
            InitMusicSettings::SetMuteByFocus(!focused);
        };
    }
    player->Play();
    // Guards against an end notice that never comes. A 10 s clip is given 13 s of real time, and
    // whichever comes first calls AfterVideo.
    StartCoroutine(WaitForVideoEnd(player->length() + kVideoEndMargin));
}

Engine::Routine InitScene::WaitForVideoEnd(double seconds) {
    co_yield Engine::WaitForSecondsRealtime{seconds};
    // The video ended in time, so there is nothing to warn about.
    if (_afterVideoStarted) co_return;
    Engine::Debug::LogWarning(fmt::format("Intro video did not end within {} s; going on", seconds));
    AfterVideo();
}

// Reached from the end notice, the time limit or a skip; the flag is set before anything else so
// that a second arrival returns at once.
void InitScene::AfterVideo() {
    if (_afterVideoStarted) return;
    _afterVideoStarted = true;
    if (Engine::VideoPlayer* player = _videoPlayer.Get()) {
        if (_endToken) player->loopPointReached.Remove(_endToken);
        _endToken = 0;
    }
    // Only a loader that also implements ILocalInit can start from the built-in catalog; with any
    // other, the main scene is not loaded.
    auto* local = dynamic_cast<Resource::ILocalInit*>(KesResource::Instance()->Loader());
    if (!local) {
        Engine::Debug::LogError("The resource loader cannot initialise from the built-in catalog");
        return;
    }
    // Each step starts in the callback of the one before: loader, text settings, local catalog,
    // main scene. The text settings' callback ignores its arguments, so it does not check the
    // result before going on.
    local->InitializeByLocal([] {
        KesResource::Load(kTextSettingsName, Resource::ResourceUser(kTextResourcesOwner),
                          [](const Resource::ResourceRef&, const Resource::ResourceArgs&) {
                              Resource::AddressableLocalInit::LoadLocalCatalog([] {
                                  Engine::SceneHandle op = Engine::AssetCatalog::Current().LoadSceneAsync(
                                      kMainSceneAddress, Engine::LoadSceneMode::Single, true, 100);
                                  // The callback keeps the handle alive until the answer.
                                  op->OnCompleted([op](Engine::AsyncOperation&) {
                                      if (op->Status() == Engine::AsyncStatus::Failed)
                                          Engine::Debug::LogError(op->Error());
                                  });
                              });
                          });
    });
}

void RegisterInitSceneTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterVideoTypes(registry);
    if (registry.Of<InitScene>()) return;
    registry.Register<InitScene, Engine::Behaviour>("Kestrune.InitScene")
        .Field("_settingsFileName", &InitScene::_settingsFileName)
        .Field("_videoPlayer", &InitScene::_videoPlayer);
}

}  // namespace Kestrune
