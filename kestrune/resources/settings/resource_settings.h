#pragma once
// The settings asset of the resources subsystem: resource server, version-check files, patch
// entries, folder templates, download tuning, implementation types and the delivery-network choice.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrune/core/base/scriptable_singleton.h"
#include "engine/core/ref.h"
#include "engine/types/serialized_type.h"
#include "kestrune/resources/settings/cdn_info.h"
#include "kestrune/resources/settings/patch_settings.h"
#include "kestrune/resources/settings/resource_roles.h"
#include "kestrune/resources/settings/variable_expansion.h"

namespace Kestrune::Resource {

class IResourceLoader;
class IResourcePacker;

// Build-tool side; unused by the client.
class IAssetBundleBuilder {
public:
    virtual ~IAssetBundleBuilder() = default;
};

class ResourceSettings : public ScriptableSingleton<ResourceSettings> {
public:
    static constexpr const char* DefaultLocalURL = "{persistentdatapath}";
    static constexpr const char* DefaultPersistentURL = "{persistentdatapath}";

    // Implementations, made once the type resolves and kept; nullptr while it does not.
    std::shared_ptr<IVersionChecker> VersionHandler();
    std::shared_ptr<IResourcePatcher> AssetPatcher();
    std::shared_ptr<IResourcePacker> PackagePacker();
    std::shared_ptr<IAssetBundleBuilder> AssetBundleBuilder();
    // The loader set from code, else the one made from the loader type.
    std::shared_ptr<IResourceLoader> AssetLoader();
    void SetAssetLoader(std::shared_ptr<IResourceLoader> loader) { _customAssetLoader = std::move(loader); }

    const Engine::SerializedType& VersionHandlerType() const { return _versionHandlerType; }
    void SetVersionHandlerType(Engine::SerializedType t) { _versionHandlerType = std::move(t); }
    const Engine::SerializedType& AssetPatcherType() const { return _assetPatcherType; }
    void SetAssetPatcherType(Engine::SerializedType t) { _assetPatcherType = std::move(t); }
    const Engine::SerializedType& AssetLoaderType() const { return _assetLoaderType; }
    void SetAssetLoaderType(Engine::SerializedType t) { _assetLoaderType = std::move(t); }
    const Engine::SerializedType& AssetBundleBuilderType() const { return _assetBundleBuilderType; }
    void SetAssetBundleBuilderType(Engine::SerializedType t) { _assetBundleBuilderType = std::move(t); }
    const Engine::SerializedType& PackagePackerType() const { return _packagePackerType; }
    void SetPackagePackerType(Engine::SerializedType t) { _packagePackerType = std::move(t); }

    // The chosen network's URL when delivery networks are used; throws std::logic_error
    // "cdn is not set" when none is chosen.
    const std::string& RemoteUrl() const;
    void SetRemoteUrl(std::string url) { _remoteUrl = std::move(url); }
    const std::string& RemoteOriginalUrl() const { return _remoteUrl; }

    bool UseCDN() const { return _useCDN; }
    void SetUseCDN(bool use) { _useCDN = use; }
    const std::string& CDNName() const { return _cdnName; }
    const std::vector<CDNInfo>* CDNList() const { return _cdnList ? &*_cdnList : nullptr; }
    const std::string& CDNSelectFile() const { return _cdnSelectFile; }
    const std::string& CDNInfoFile() const { return _cdnInfoFile; }
    const std::string& ConfigFile() const { return _configFile; }
    const std::string& AppVersion() const { return _appVersion; }
    void SetAppVersion(std::string v) { _appVersion = std::move(v); }
    std::vector<PatchSettings>& GetPatchSettings() { return _patchSettings; }
    std::vector<PathSettings>& GetPathSettings() { return _pathSettings; }

    int32_t MaxQueuedHttpRequest() const { return _maxQueuedHttpRequest; }
    void SetMaxQueuedHttpRequest(int32_t v) { _maxQueuedHttpRequest = std::max(1, v); }
    int32_t NeedEnqueueHttpRequest() const { return _needEnqueueHttpRequest; }
    void SetNeedEnqueueHttpRequest(int32_t v) { _needEnqueueHttpRequest = std::max(1, v); }
    int32_t DownloadTimeoutRetry() const { return _downloadTimeoutRetry; }
    void SetDownloadTimeoutRetry(int32_t v) { _downloadTimeoutRetry = std::max(0, v); }
    int32_t GetTimeoutRetry() const { return _getTimeoutRetry; }
    void SetGetTimeoutRetry(int32_t v) { _getTimeoutRetry = std::max(0, v); }
    int32_t VersionCheckTimeout() const { return _versionCheckTimeout; }
    int32_t CDNCheckTimeout() const { return _cdnCheckTimeout; }
    int32_t ConfigCheckTimeout() const { return _configCheckTimeout; }
    int32_t GetTimeout() const { return _getTimeout; }
    int32_t DownloadTimeout() const { return _downloadTimeout; }
    int32_t PackageFileSize() const { return _packageFileSize; }
    int32_t PackageHeaderSize() const { return _packageHeaderSize; }
    std::string BundlePath() const { return _bundlePath + "/"; }
    std::string OutputPath() const { return _outputPath + "/"; }
    std::string FtpPath() const { return "PRODUCT_" + _appVersion; }

    // The version file name expanded; empty when the field is empty.
    const std::string& VersionFile();
    // The expanded OutputDirectory of the first Assets entry, else the expanded UnpackDirectory
    // of the first Packages entry; none when no entry qualifies.
    std::optional<std::string> LocalLoadDirectory();

    // The expanded templates of the first PathSettings of the running platform, else
    // "{persistentdatapath}" expanded.
    std::string GetPersistentURL();
    std::string GetLocalURL();

    // Expansion with the settings' table (see VariableValue). Throws NotSupportedError.
    static std::string ReplaceVariables(std::string_view source);
    const std::string& ReplaceVariables(const std::string* source, ReplaceCache& cache);
    // The value of one lower-case variable; throws NotSupportedError for "resourceversion" at
    // build time and "buildplatform" at run time.
    static std::string VariableValue(std::string_view id);

    // Delivery-network choice.
    void SetCDNList(const std::vector<CDNInfo>& list);
    void ResetCDNState();
    std::string LoadCDN() const;
    std::string DefaultCDN() const;
    void SetCDN(const std::string& name, bool save);

    static const std::function<std::string()>& OnGetBuildConfig() { return onGetBuildConfig_; }
    static void SetOnGetBuildConfig(std::function<std::string()> hook) { onGetBuildConfig_ = std::move(hook); }

    // Authored fields.
    Engine::SerializedType _versionHandlerType;
    Engine::SerializedType _assetPatcherType;
    Engine::SerializedType _assetLoaderType;
    Engine::SerializedType _packagePackerType;
    Engine::SerializedType _assetBundleBuilderType;
    bool _useCDN = false;
    std::string _remoteUrl = "http://127.0.0.1/";
    std::string _cdnSelectFile = "CDN.txt";
    std::string _cdnInfoFile = "CDNList.dat";
    std::string _configFile = "Config.dat";
    std::string _resourceVersionFile = "ResourceVersion_{platform}.dat";
    std::string _appVersion = "0.0.0";
    std::vector<PatchSettings> _patchSettings;
    std::vector<PathSettings> _pathSettings;
    int32_t _maxQueuedHttpRequest = 50;
    int32_t _needEnqueueHttpRequest = 5;
    int32_t _versionCheckTimeout = 5;
    int32_t _cdnCheckTimeout = 5;
    int32_t _configCheckTimeout = 5;
    int32_t _getTimeout = 30;
    int32_t _downloadTimeout = 30;
    int32_t _downloadTimeoutRetry = 10;
    int32_t _getTimeoutRetry = 1;
    std::string _bundlePath = "Assets/StreamingAssets";
    std::string _outputPath = "Outputs";
    int32_t _packageFileSize = 10'485'760;
    int32_t _packageHeaderSize = 10'140;

private:

    std::shared_ptr<IVersionChecker> _versionHandler;
    std::shared_ptr<IResourcePatcher> _assetPatcher;
    std::shared_ptr<IResourceLoader> _assetLoader;
    std::shared_ptr<IResourcePacker> _packagePacker;
    std::shared_ptr<IAssetBundleBuilder> _assetBundleBuilder;
    std::shared_ptr<IResourceLoader> _customAssetLoader;
    bool _isCDNSet = false;
    std::string _cdnRedirectURL;
    std::string _cdnName;
    std::optional<std::vector<CDNInfo>> _cdnList;
    ReplaceCache _resourceVersionFileCache;

    static inline std::function<std::string()> onGetBuildConfig_;
};

}  // namespace Kestrune::Resource
