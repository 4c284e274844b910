#pragma once
#include "engine/content/template_asset.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/service/register_types.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"
#include "tests/audio/support/audio_fixture.h"

namespace Kestrune::Audio::Tests {

class ServiceFixture : public AudioFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        Resource::Pool::RegisterPoolTypes(registry);
        RegisterAudioServiceTypes(registry);
    }
    void SetUp() override {
        AudioFixture::SetUp();
        ResetChannels();
    }
    static void ResetChannels() {
        Engine::LogCapture quiet;  // channel writes before the settings load log their error
        KesAudio::SetMasterEnable(true);
        KesAudio::SetMasterVolume(0.5f);
        KesAudio::SetMusicEnable(true);
        KesAudio::SetMusicVolume(0.5f);
        KesAudio::SetSoundEnable(true);
        KesAudio::SetSoundVolume(0.5f);
        KesAudio::SetUiSoundEnable(true);
        KesAudio::SetUiSoundVolume(0.5f);
        KesAudio::SetVoiceEnable(true);
        KesAudio::SetVoiceVolume(0.5f);
    }
    // Serves "Audio_<id>" from its template in the content folder, as the pool service does.
    void Pool(const std::string& name) {
        Engine::AssetHandle op = catalog->LoadAssetAsync(name + ".template");
        ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
        ASSERT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
        Resource::Pool::KesPool::CreatePool(name, op->Result(), 30);
        templates.push_back(op);
    }
    static Engine::AudioSource* Source(const AudioHandlerPtr& handler) {
        Engine::GameObject* go = handler ? handler->pooledObject() : nullptr;
        return go ? go->GetComponent<Engine::AudioSource>() : nullptr;
    }
    int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

    std::vector<Engine::AssetHandle> templates;
};

}  // namespace Kestrune::Audio::Tests
