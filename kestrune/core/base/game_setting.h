/*
 * Defines the settings record of a build and the asset that stores it. Init replaces the whole
 * record and Info hands out a copy, so outside code cannot alter single fields of an asset. The
 * registration function is the one outsider with access to the stored record.
 */
#pragma once
// The build settings asset: the per-build identity of the client.
#include <memory>
#include <string>

#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

enum class Config { Debug = 0, QA = 1, Release = 2, Review = 3 };

// The numbers are explicit and have gaps, for example iOS is 4 and Android is 7, so they cannot
// serve as consecutive array positions.
enum class BuildTargetGroup {
    Unknown = 0,
    Standalone = 1,
    iOS = 4,
    Android = 7,
    WebGL = 13,
    WSA = 14,
    PS4 = 19,
    XboxOne = 21,
    Facebook = 26,
    Switch = 27,
    Lumin = 28,
    Stadia = 29,
    CloudRendering = 30,
};

// Two members bear the names of their enum types, which is why those types are written with the
// full ::Kestrune:: path.
struct GameSettingInfo {
    std::string Country;
    ::Kestrune::Config Config = ::Kestrune::Config::Debug;
    ::Kestrune::BuildTargetGroup BuildTargetGroup = ::Kestrune::BuildTargetGroup::Unknown;
    std::string AppStoreUrl;
    bool UseCDN = false;
    std::string FileServerIp;
    std::string EMail;
    std::string GameServerIp;
};

class GameSetting final : public ScriptableSingleton<GameSetting> {
public:
    // Returns by value: editing the result leaves the asset as it was.
    GameSettingInfo Info() const { return _info; }
    // A new asset holding the record (build tools).
    static std::unique_ptr<GameSetting> CreateInstance(const GameSettingInfo& gameSettingInfo);
    void Init(const GameSettingInfo& gameSettingInfo) { _info = gameSettingInfo; }

private:
    friend void RegisterGameSettingTypes(Engine::TypeRegistry& registry);
    GameSettingInfo _info;
};

void RegisterGameSettingTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
