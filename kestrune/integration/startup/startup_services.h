#pragma once
// What Main asks of the rest of the client, so that its sequence and state machine can be
// driven by a stand-in. StartupServices is the client's own implementation.
#include <memory>
#include <string>

#include "engine/async/completion.h"
#include "kestrune/core/log/log_level.h"

namespace Kestrune {

class IStartupServices {
public:
    virtual ~IStartupServices() = default;
    // A text of the patch screen's text asset ("" when missing).
    virtual std::string GetUIPatchText(const std::string& key) = 0;
    // Starts the main scene's settings loads together; ready when all have answered.
    virtual Engine::Completion<void> LoadSettings() = 0;
    // Saved sound settings into the audio service, focus manager, UI cache.
    virtual void ApplySettings() = 0;
    virtual void Log(Log::ELogLevel level, const std::string& message) = 0;
    virtual void PlayTitleMusic() = 0;
    virtual void SetGameServerEndpoint() = 0;
    virtual std::string UserName() = 0;
    // Resource facade callbacks to the patch screen; Restart is what the screen calls to run the
    // check again.
    virtual void WirePatchScreen() = 0;
    virtual void InitGraphics() = 0;
    // HTTP time-outs from the resource settings, then the facade's start-up check.
    virtual void BeginResourceCheck() = 0;
    virtual bool ResourcesInitialized() = 0;
    virtual bool ScriptHostRunning() = 0;
    virtual void StartScriptHost() = 0;
};

// The real client: resource facade, audio, focus manager, UI settings, connection helper,
// patch screen, graphics settings and the script host.
std::shared_ptr<IStartupServices> MakeStartupServices();

}  // namespace Kestrune
