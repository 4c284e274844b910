#pragma once
// The application's own registration (every type and script binding) over a content folder
// with the audio and effect settings, music 10, sound 1001 (2.5 s) and effect 12; the settings
// are loaded and the pools hold the templates. The main camera carries the listener.
#include "engine/audio/audio_loaders.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/effects/service/kes_effect.h"
#include "kestrune/effects/settings/effect_settings.h"
#include "kestrune/integration/registration/application_types.h"
#include "tests/audio/service/service_fixture.h"
#include "tests/effects/support/effect_fixture.h"

namespace Kestrune::Audio::Tests {

class ApplicationFixture : public ServiceFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        Engine::AssetLoaderRegistry unused;  // the fixture's catalog has its own loaders
        RegisterApplicationTypes(registry, unused);
    }
    void WriteContent() override {
        ServiceFixture::WriteContent();
        Write("EffectSettings.asset", R"({"kind": "settings", "type": "Kestrune.Effect.EffectSettings", "fields": {}})");
        Write("Particle_00012.template", Effect::Tests::kSparkTemplate);
    }
    void SetUp() override {
        ServiceFixture::SetUp();
        auto done = Effect::EffectSettings::InitAsync(*catalog);
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        for (const char* name : {"Audio_00010", "Audio_01001", "Particle_00012"}) Pool(name);
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
    }
    void TearDown() override {
        Effect::EffectSettings::Destroy();
        ServiceFixture::TearDown();
    }
    std::string Run(const std::string& code) {
        Engine::Script::LuaResults results = vm.DoString(code);
        return results.empty() ? "" : results.at(0).ToString();
    }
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

}  // namespace Kestrune::Audio::Tests
