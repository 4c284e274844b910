/*
 * Describes the resource settings to the type registry, tying a string name to each listed enum
 * value and field. The content types go in first, then the enums, then the two classes for patch
 * entries and platform paths, and last ResourceSettings, which has fields for both. The strings
 * are the names the registry is given, so renaming a C++ member does not change them, while
 * editing a string changes the name that lookups must use.
 */
#include "kestrune/resources/settings/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {

void RegisterSettingsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterContentTypes(r);
    // The names stand for the numbers fixed in the enum, so "AssetList" is 3. A new enumerator
    // needs its own line here, as the compiler does not notice a missing one.
    r.RegisterEnum<PatchContent>("Kestrune.Resource.PatchContent")
        .Value("Lists", PatchContent::Lists)
        .Value("Binaries", PatchContent::Binaries)
        .Value("Packages", PatchContent::Packages)
        .Value("AssetList", PatchContent::AssetList)
        .Value("Assets", PatchContent::Assets);
    // FileServerConnectionError is also a name in PatcherStatus. The two are separate values, kept
    // apart by the type name they are registered under.
    r.RegisterEnum<VersionStatus>("Kestrune.Resource.VersionStatus")
        .Value("ResourcesMatch", VersionStatus::ResourcesMatch)
        .Value("FileServerConnectionError", VersionStatus::FileServerConnectionError)
        .Value("NoInternetConnection", VersionStatus::NoInternetConnection)
        .Value("VersionCheckNotUsed", VersionStatus::VersionCheckNotUsed)
        .Value("ResourceVersionDoesNotMatch", VersionStatus::ResourceVersionDoesNotMatch)
        .Value("AppVersionNotExist", VersionStatus::AppVersionNotExist)
        .Value("OriginalFileServerConnectionError", VersionStatus::OriginalFileServerConnectionError)
        .Value("CDNListError", VersionStatus::CDNListError)
        .Value("VersionFileError", VersionStatus::VersionFileError);
    // These names belong to the patching step's own enum and must be kept in line with it by hand,
    // as with the enums above.
    r.RegisterEnum<PatcherStatus>("Kestrune.Resource.PatcherStatus")
        .Value("FileServerConnectionError", PatcherStatus::FileServerConnectionError)
        .Value("UpdatePatchFail", PatcherStatus::UpdatePatchFail)
        .Value("ResourceListDownloadFail", PatcherStatus::ResourceListDownloadFail)
        .Value("ResourceListParsingFail", PatcherStatus::ResourceListParsingFail)
        .Value("ResourceDownloadFailed", PatcherStatus::ResourceDownloadFailed)
        .Value("ResourceProcessingFailed", PatcherStatus::ResourceProcessingFailed);
    // Only the authored fields are listed. The expansion caches, the compiled pattern and the
    // packer and uploader objects are left out because PatchSettings rebuilds them from these
    // fields when asked. The packer and uploader are therefore present only as type fields, from
    // which CreateImplementation makes the objects. The string "_patchContet" matches the member's
    // spelling, and changing one does not change the other.
    r.Register<PatchSettings>("Kestrune.Resource.PatchSettings")
        .Field("_name", &PatchSettings::_name)
        .Field("_inputPath", &PatchSettings::_inputPath)
        .Field("_inputPatterns", &PatchSettings::_inputPatterns)
        .Field("_outputRoot", &PatchSettings::_outputRoot)
        .Field("_outputDirectory", &PatchSettings::_outputDirectory)
        .Field("_patchContet", &PatchSettings::_patchContet)
        .Field("_encrypt", &PatchSettings::_encrypt)
        .Field("_excludeEncryptPattern", &PatchSettings::_excludeEncryptPattern)
        .Field("_compress", &PatchSettings::_compress)
        .Field("_unPack", &PatchSettings::_unPack)
        .Field("_unpackDirectory", &PatchSettings::_unpackDirectory)
        .Field("_packerType", &PatchSettings::_packerType)
        .Field("_uploaderType", &PatchSettings::_uploaderType)
        .Field("_checkList", &PatchSettings::_checkList);
    // This class holds no derived state, so all its fields are listed. An entry whose platform is
    // not set keeps the member's default, LinuxPlayer.
    r.Register<PathSettings>("Kestrune.Resource.PathSettings")
        .Field("_platform", &PathSettings::_platform)
        .Field("_localPath", &PathSettings::_localPath)
        .Field("_persistentPath", &PathSettings::_persistentPath);
    // The only class here registered with a base, Engine::SettingsAsset; the two before it are
    // plain classes. A renamed or removed member breaks the build through its member pointer, but
    // a newly added one is not registered until it gets a line. Nothing here gives units or limits
    // for the timeouts, retries and sizes, so their meaning rests with the code that reads them.
    r.Register<ResourceSettings, Engine::SettingsAsset>("Kestrune.Resource.ResourceSettings")
        .Field("_versionHandlerType", &ResourceSettings::_versionHandlerType)
        .Field("_assetPatcherType", &ResourceSettings::_assetPatcherType)
        .Field("_assetLoaderType", &ResourceSettings::_assetLoaderType)
        .Field("_packagePackerType", &ResourceSettings::_packagePackerType)
        .Field("_assetBundleBuilderType", &ResourceSettings::_assetBundleBuilderType)
        .Field("_useCDN", &ResourceSettings::_useCDN)
        .Field("_remoteUrl", &ResourceSettings::_remoteUrl)
        .Field("_cdnSelectFile", &ResourceSettings::_cdnSelectFile)
        .Field("_cdnInfoFile", &ResourceSettings::_cdnInfoFile)
        .Field("_configFile", &ResourceSettings::_configFile)
        .Field("_resourceVersionFile", &ResourceSettings::_resourceVersionFile)
        .Field("_appVersion", &ResourceSettings::_appVersion)
        .Field("_patchSettings", &ResourceSettings::_patchSettings)
        .Field("_pathSettings", &ResourceSettings::_pathSettings)
        .Field("_maxQueuedHttpRequest", &ResourceSettings::_maxQueuedHttpRequest)
        .Field("_needEnqueueHttpRequest", &ResourceSettings::_needEnqueueHttpRequest)
        .Field("_versionCheckTimeout", &ResourceSettings::_versionCheckTimeout)
        .Field("_cdnCheckTimeout", &ResourceSettings::_cdnCheckTimeout)
        .Field("_configCheckTimeout", &ResourceSettings::_configCheckTimeout)
        .Field("_getTimeout", &ResourceSettings::_getTimeout)
        .Field("_downloadTimeout", &ResourceSettings::_downloadTimeout)
        .Field("_downloadTimeoutRetry", &ResourceSettings::_downloadTimeoutRetry)
        .Field("_getTimeoutRetry", &ResourceSettings::_getTimeoutRetry)
        .Field("_bundlePath", &ResourceSettings::_bundlePath)
        .Field("_outputPath", &ResourceSettings::_outputPath)
        .Field("_packageFileSize", &ResourceSettings::_packageFileSize)
        .Field("_packageHeaderSize", &ResourceSettings::_packageHeaderSize);
}

}  // namespace Kestrune::Resource
