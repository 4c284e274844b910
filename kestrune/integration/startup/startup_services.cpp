/*
 * Implements the services Main drives, each as a thin call into the audio, resource, network, UI
 * or script code. LoadSettings joins many asset loads into one completion through WhenAll.
 * ApplySettings and SetGameServerEndpoint then use what was loaded or saved earlier.
 * WirePatchScreen connects the resource callbacks to the patch screen, and has to run before
 * BeginResourceCheck for the screen to hear of that check's progress.
 */
#include "kestrune/integration/startup/startup_services.h"

#include <vector>

#include "engine/content/asset_catalog.h"
#include "engine/core/application.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/audio_settings.h"
#include "kestrune/audio/settings/init_music_settings.h"
#include "kestrune/characters/culling_settings/culling_setting.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/cinematics/settings/timeline_setting.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/core/device/focus_manager.h"
#include "kestrune/core/log/log_manager.h"
#include "kestrune/core/log/logger_setting.h"
#include "kestrune/core/lua/kes_lua.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/startup/main.h"
#include "kestrune/effects/settings/effect_settings.h"
#include "kestrune/network/connect/connect_helper.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"
#include "kestrune/rendering/settings/setting_system.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patchscreen/patch_application.h"
#include "kestrune/resources/patchscreen/ui_patch_manager.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune {
namespace {

using Audio::InitMusicSettings;
using Audio::KesAudio;
using Resource::KesResource;
using Resource::UIPatchManager;

// Shared by the AwaitOne routines of one WhenAll call: left counts loads without an answer, failed
// keeps the first exception and all is what the caller waits on.
struct WhenAllState {
    Engine::Completion<void> all;
    size_t left = 0;
    std::exception_ptr failed;
};

// Parameters, not lambda captures: they live in the coroutine frame.
Engine::Routine AwaitOne(std::shared_ptr<WhenAllState> state, Engine::Completion<void> load) {
    try {
        co_yield load;
    } catch (...) {
        // The exception is kept rather than passed on, so the count below still goes down. Later
        // failures are dropped.
        if (!state->failed) state->failed = std::current_exception();
    }
    // The last answer settles the result. With three loads of which the second fails, left goes 3,
    // 2, 1, 0 and the exception is set only at 0.
    if (--state->left == 0) {
        if (state->failed)
            state->all.SetException(state->failed);
        else
            state->all.SetValue();
    }
}

// Ready once every load has answered; fails with the first failure.
Engine::Completion<void> WhenAll(std::vector<Engine::Completion<void>> loads) {
    // Each routine holds a share of the state, which therefore outlives this function's return.
    auto state = std::make_shared<WhenAllState>();
    // The full count is set before any routine starts; counting up in the loop could reach zero
    // early if a load had already answered.
    state->left = loads.size();
    // With no loads there is no AwaitOne to settle the result, so it is settled here.
    if (loads.empty()) state->all.SetValue();
    for (auto& load : loads) Engine::Runtime::Current().routines().Start(AwaitOne(state, load));
    return state->all;
}

class StartupServices final : public IStartupServices {
public:
    std::string GetUIPatchText(const std::string& key) override { return LuaHelper::GetUIPatchText(key); }

    Engine::Completion<void> LoadSettings() override {
        Engine::AssetCatalog& catalog = Engine::AssetCatalog::Current();
        // All twelve assets are requested together, so the wait lasts as long as the slowest, and
        // a failure is reported only once the others have answered too.
        return WhenAll({Resource::ResourceSettings::InitAsync(catalog), UI::UISettings::InitAsync(catalog),
                        Character::CharacterSettings::InitAsync(catalog), Effect::EffectSettings::InitAsync(catalog),
                        Timeline::TimelineSetting::InitAsync(catalog), Audio::AudioSettings::InitAsync(catalog),
                        Culling::CullingSetting::InitAsync(catalog), GameSetting::InitAsync(catalog),
                        HUD::HUDSetting::InitAsync(catalog), Gradient::GradientSetting::InitAsync(catalog),
                        InstancedRendering::InstancedRendererSetting::InitAsync(catalog),
                        Log::LoggerSetting::InitAsync(catalog)});
    }

    // Copies the sound settings InitScene stored into KesAudio before FocusManager initialises,
    // because focus handling works on those same switches through AudioFocusChannels.
    void ApplySettings() override {
        KesAudio::SetMusicEnable(InitMusicSettings::MusicEnable());
        KesAudio::SetSoundEnable(InitMusicSettings::SoundEnable());
        KesAudio::SetMusicVolume(InitMusicSettings::MusicVolume());
        KesAudio::SetSoundVolume(InitMusicSettings::SoundVolume());
        FocusManager::Instance()->Initialize();
        if (UI::UISettings* ui = UI::UISettings::Instance()) ui->ClearCache();
    }

    void Log(Log::ELogLevel level, const std::string& message) override {
        Log::LogManager::Logger(level, "Main", message);
    }

    void PlayTitleMusic() override { KesAudio::PlayMusic(1); }

    void SetGameServerEndpoint() override {
        const GameSetting* game = GameSetting::Instance();
        // Without a GameSetting the endpoint is set to an empty string.
        ConnectHelper::SetConnectionEndpoint(game ? game->Info().GameServerIp : std::string());
    }

    std::string UserName() override { return Engine::Application::userName(); }

    // Assigning replaces the handlers of an earlier call, so the callbacks always point at the
    // screen found last.
    void WirePatchScreen() override {
        UIPatchManager* screen = UIPatchManager::Instance();
        // The callbacks are static and can outlive the screen. Each looks it up through this Ref
        // and does nothing once it is gone.
        Engine::Ref<UIPatchManager> ref(screen);
        // Restart only puts the state back to None; Main's next Update then begins the resource
        // check again and leaves a running script host alone.
        Resource::ClientPatchApplication::SetRestartHandler([] { Main::Restart(); });
        KesResource::BeingPatch = [ref] {
            if (auto* s = ref.Get()) s->OnBeginPatch();
        };
        KesResource::PatchErrorCallback = [ref](Resource::PatcherStatus status, const std::string& target) {
            if (auto* s = ref.Get()) s->OnPatchErrorCallback(status, target);
        };
        KesResource::DownloadSizeCallback = [ref](int64_t size) {
            if (auto* s = ref.Get()) s->OnDownloadSize(size);
        };
        KesResource::ProgressRate = [ref](const std::string& name, float done, float total) {
            if (auto* s = ref.Get()) s->OnProgressRate(name, done, total);
        };
        KesResource::VersionCheckCallback = [ref](const std::string& remote, const std::string& local,
                                                  Resource::VersionStatus status) {
            if (auto* s = ref.Get()) s->OnVersionCheck(remote, local, status);
        };
        KesResource::ResourcePatchedEvent = [ref] {
            if (auto* s = ref.Get()) s->OnResourcePatched();
        };
        KesResource::Complete = [ref] {
            if (auto* s = ref.Get()) s->OnComplete();
        };
    }

    void InitGraphics() override { SettingSystem::Instance()->Init(); }

    void BeginResourceCheck() override {
        // The timeouts are set before Initialize so that they already hold for requests it makes.
        // Without loaded settings KesHttp keeps the ones it has.
        if (const Resource::ResourceSettings* settings = Resource::ResourceSettings::Loaded()) {
            Network::Http::KesHttp::SetDefaultGetTimeout(settings->GetTimeout());
            Network::Http::KesHttp::SetDefaultSaveTimeout(settings->DownloadTimeout());
        }
        KesResource::Instance()->Initialize();
    }

    // Main polls this each frame after BeginResourceCheck, so it must stay a cheap read.
    bool ResourcesInitialized() override { return KesResource::Instance()->Initialized; }
    // An existing KesLua instance counts as running; Main asks this first so that a restart does
    // not initialise a second one.
    bool ScriptHostRunning() override { return KesLua::Instance() != nullptr; }
    void StartScriptHost() override { KesLua::Initialize(); }
};

}  // namespace

// Main calls this on first use when no other services were set, and shares the one result between
// all its instances.
std::shared_ptr<IStartupServices> MakeStartupServices() { return std::make_shared<StartupServices>(); }

}  // namespace Kestrune
