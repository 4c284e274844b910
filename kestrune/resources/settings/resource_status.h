#pragma once
// Result codes of the version check and of patching, shown to the patch screen and scripts.
namespace Kestrune::Resource {

enum class VersionStatus : int {
    ResourcesMatch = 0,
    FileServerConnectionError = 1,
    NoInternetConnection = 2,
    VersionCheckNotUsed = 3,
    ResourceVersionDoesNotMatch = 4,
    AppVersionNotExist = 5,
    OriginalFileServerConnectionError = 6,
    CDNListError = 7,
    VersionFileError = 8,
};

enum class PatcherStatus : int {
    FileServerConnectionError = 0,
    UpdatePatchFail = 1,
    ResourceListDownloadFail = 2,
    ResourceListParsingFail = 3,
    ResourceDownloadFailed = 4,
    ResourceProcessingFailed = 5,
};

}  // namespace Kestrune::Resource
