/*
 * Creates build settings assets and describes their types to the type registry. The record's two
 * enums are registered by value name, then the record itself, then the asset that wraps it.
 */
#include "kestrune/core/base/game_setting.h"

#include "engine/types/type_registry.h"

namespace Kestrune {

// The caller owns the returned asset. It holds its own copy of the record, so later changes to the
// argument do not reach it.
std::unique_ptr<GameSetting> GameSetting::CreateInstance(const GameSettingInfo& gameSettingInfo) {
    auto asset = std::make_unique<GameSetting>();
    asset->Init(gameSettingInfo);
    return asset;
}

void RegisterGameSettingTypes(Engine::TypeRegistry& registry) {
    // A new enumerator has to be added here as well as in the header, since the registry knows
    // just the names listed.
    registry.RegisterEnum<Config>("Kestrune.Config")
        .Value("Debug", Config::Debug)
        .Value("QA", Config::QA)
        .Value("Release", Config::Release)
        .Value("Review", Config::Review);
    using B = BuildTargetGroup;
    registry.RegisterEnum<B>("Kestrune.BuildTargetGroup")
        .Value("Unknown", B::Unknown)
        .Value("Standalone", B::Standalone)
        .Value("iOS", B::iOS)
        .Value("Android", B::Android)
        .Value("WebGL", B::WebGL)
        .Value("WSA", B::WSA)
        .Value("PS4", B::PS4)
        .Value("XboxOne", B::XboxOne)
        .Value("Facebook", B::Facebook)
        .Value("Switch", B::Switch)
        .Value("Lumin", B::Lumin)
        .Value("Stadia", B::Stadia)
        .Value("CloudRendering", B::CloudRendering);
    // The text names repeat the member names by hand, so renaming a member does not rename its
    // registered field.
    registry.Register<GameSettingInfo>("Kestrune.GameSettingInfo")
        .Field("Country", &GameSettingInfo::Country)
        .Field("Config", &GameSettingInfo::Config)
        .Field("BuildTargetGroup", &GameSettingInfo::BuildTargetGroup)
        .Field("AppStoreUrl", &GameSettingInfo::AppStoreUrl)
        .Field("UseCDN", &GameSettingInfo::UseCDN)
        .Field("FileServerIp", &GameSettingInfo::FileServerIp)
        .Field("EMail", &GameSettingInfo::EMail)
        .Field("GameServerIp", &GameSettingInfo::GameServerIp);
    // Taking the address of the private _info works because the header declares this function a
    // friend.
    registry.Register<GameSetting, Engine::SettingsAsset>("Kestrune.GameSetting").Field("_info", &GameSetting::_info);
}

}  // namespace Kestrune
