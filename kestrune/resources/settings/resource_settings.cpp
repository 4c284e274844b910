/*
 * Answers questions about the settings that depend on the running state: which implementation to
 * use, what a path template expands to and which server URL applies. Templates go through
 * VariableValue, which takes run-time values from ResourcePaths and build-time values from the
 * engine. For delivery networks, SetCDNList has to come before SetCDN, which copies the chosen URL
 * that RemoteUrl then returns while _useCDN is on.
 */
#include "kestrune/resources/settings/resource_settings.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/application.h"
#include "kestrune/resources/loading/core/resource_loader.h"
#include "kestrune/resources/packages/resource_packer.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_paths.h"

namespace Kestrune::Resource {
namespace {

std::string ParentFolder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

std::shared_ptr<IVersionChecker> ResourceSettings::VersionHandler() {
    return CreateImplementation(_versionHandlerType, _versionHandler);
}
std::shared_ptr<IResourcePatcher> ResourceSettings::AssetPatcher() {
    return CreateImplementation(_assetPatcherType, _assetPatcher);
}
std::shared_ptr<IResourcePacker> ResourceSettings::PackagePacker() {
    return CreateImplementation(_packagePackerType, _packagePacker);
}
std::shared_ptr<IAssetBundleBuilder> ResourceSettings::AssetBundleBuilder() {
    return CreateImplementation(_assetBundleBuilderType, _assetBundleBuilder);
}
std::shared_ptr<IResourceLoader> ResourceSettings::AssetLoader() {
    // A loader set from code wins over the configured type; setting a null one brings the type
    // back into use.
    if (_customAssetLoader) return _customAssetLoader;
    return CreateImplementation(_assetLoaderType, _assetLoader);
}

// With _useCDN on there is no fallback to _remoteUrl. The result refers to a member, so a later
// SetCDN or ResetCDNState changes the text the caller sees.
const std::string& ResourceSettings::RemoteUrl() const {
    if (!_useCDN) return _remoteUrl;
    if (_isCDNSet) return _cdnRedirectURL;
    throw std::logic_error("cdn is not set");
}

// An unknown name yields empty text, so "a{foo}b" expands to "ab" without an error.
std::string ResourceSettings::VariableValue(std::string_view id) {
    const bool playing = ResourcePaths::IsPlaying;
    if (id == "resourceversion") {
        if (!playing) throw NotSupportedError("'resourceversion' is not supported at build-time");
        return ResourcePaths::LocalVersion;
    }
    if (id == "appversion") {
        // This function is static, so the version comes from the loaded settings object, not from
        // the instance whose template is being expanded.
        const ResourceSettings* settings = Loaded();
        return settings ? settings->_appVersion : std::string();
    }
    if (id == "platform") return playing ? ResourcePaths::PlatformName : std::string(kPlatformFolderName);
    // At build time the workspace is the folder above the data path: "/work/Assets" gives "/work".
    if (id == "workspace") return playing ? ResourcePaths::Workspace : ParentFolder(Engine::Application::dataPath());
    if (id == "datapath") return playing ? ResourcePaths::DataPath : Engine::Application::dataPath();
    if (id == "persistentdatapath") return ResourcePaths::PersistentDataPath;
    if (id == "originalpersistent") return ResourcePaths::OriginalPersistentDataPath;
    if (id == "applicationversion") return ResourcePaths::ApplicationVersion;
    if (id == "buildconfig") return onGetBuildConfig_ ? onGetBuildConfig_() : std::string("Default");
    // These two let a template produce literal braces. Values are not expanded again, so
    // "{lb}platform{rb}" ends as "{platform}".
    if (id == "lb") return "{";
    if (id == "rb") return "}";
    if (id == "buildplatform") {
        if (playing) throw NotSupportedError("'buildplatform' is not supported at runtime");
        return kPlatformFolderName;
    }
    return {};
}

std::string ResourceSettings::ReplaceVariables(std::string_view source) {
    return ExpandVariables(source, [](std::string_view id) { return VariableValue(id); });
}

// The result lives in the cache and may change with the next expansion through it; a null source
// gives a shared empty string.
const std::string& ResourceSettings::ReplaceVariables(const std::string* source, ReplaceCache& cache) {
    static const std::string empty;
    if (!source) return empty;
    return ExpandCached(*source, cache, [](std::string_view id) { return VariableValue(id); });
}

const std::string& ResourceSettings::VersionFile() {
    return ReplaceVariables(&_resourceVersionFile, _resourceVersionFileCache);
}

std::optional<std::string> ResourceSettings::LocalLoadDirectory() {
    // Two passes make the content kind outrank the list order: an Assets entry in second place is
    // chosen over a Packages entry in first.
    for (auto& entry : _patchSettings)
        if (entry.GetPatchContent() == PatchContent::Assets) return entry.OutputDirectory();
    for (auto& entry : _patchSettings)
        if (entry.GetPatchContent() == PatchContent::Packages) return entry.UnpackDirectory();
    return std::nullopt;
}

std::string ResourceSettings::GetPersistentURL() {
    const auto platform = Engine::Application::platform();
    for (const auto& p : _pathSettings)
        if (p.Platform() == platform) return ReplaceVariables(p.PersistentPath());
    return ReplaceVariables(DefaultPersistentURL);
}

std::string ResourceSettings::GetLocalURL() {
    const auto platform = Engine::Application::platform();
    for (const auto& p : _pathSettings)
        if (p.Platform() == platform) return ReplaceVariables(p.LocalPath());
    return ReplaceVariables(DefaultLocalURL);
}

void ResourceSettings::SetCDNList(const std::vector<CDNInfo>& list) {
    if (!_cdnList) _cdnList.emplace();
    *_cdnList = list;
}

// Forgets the choice in memory; the network list and the saved selection file stay.
void ResourceSettings::ResetCDNState() {
    _isCDNSet = false;
    _cdnRedirectURL.clear();
    _cdnName.clear();
}

// Returns the saved name without applying it. The byte-order mark that SetCDN's write puts in the
// file is dropped on reading, so the name matches again.
std::string ResourceSettings::LoadCDN() const {
    return ResourceFiles::ReadText(IOLocationType::Persistent, _cdnSelectFile);
}

std::string ResourceSettings::DefaultCDN() const {
    return _cdnList && !_cdnList->empty() ? _cdnList->front().Name : std::string();
}

// The first entry with the name wins. An unknown name, or a missing list, leaves the earlier
// choice and the saved file unchanged.
void ResourceSettings::SetCDN(const std::string& name, bool save) {
    if (!_cdnList) return;
    for (const auto& info : *_cdnList) {
        if (info.Name != name) continue;
        _isCDNSet = true;
        _cdnName = name;
        _cdnRedirectURL = info.URL;
        // The choice is already in force here, so it stays selected even if the write throws.
        if (save) ResourceFiles::WriteText(IOLocationType::Persistent, _cdnSelectFile, name);
        return;
    }
}

}  // namespace Kestrune::Resource
