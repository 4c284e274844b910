/*
 * Turns status codes into fixed names by using the numeric value as an index into a table. The
 * values therefore have to run from 0 without gaps, in the same order as the names.
 */
#pragma once
// Result codes of the version check and of patching, shown to the patch screen and scripts.
#include <cstddef>
#include <iterator>

namespace Kestrune::Resource {

// A new enumerator goes at the end together with its name in StatusName; a value of 9 without one
// would read "Unknown".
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

// Numbered apart from VersionStatus: FileServerConnectionError is 0 here and 1 there, so raw
// numbers can't be exchanged.
enum class PatcherStatus : int {
    FileServerConnectionError = 0,
    UpdatePatchFail = 1,
    ResourceListDownloadFail = 2,
    ResourceListParsingFail = 3,
    ResourceDownloadFailed = 4,
    ResourceProcessingFailed = 5,
};

// The enumerator's name ("Unknown" for a value outside the enumeration).
inline const char* StatusName(VersionStatus s) {
    static constexpr const char* kNames[] = {"ResourcesMatch", "FileServerConnectionError", "NoInternetConnection",
                                             "VersionCheckNotUsed", "ResourceVersionDoesNotMatch",
                                             "AppVersionNotExist", "OriginalFileServerConnectionError",
                                             "CDNListError", "VersionFileError"};
    // A negative value becomes a huge size_t, so the single comparison below rejects both ends of
    // the range.
    const auto i = static_cast<size_t>(s);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

inline const char* PatcherStatusName(PatcherStatus s) {
    static constexpr const char* kNames[] = {"FileServerConnectionError", "UpdatePatchFail", "ResourceListDownloadFail",
                                             "ResourceListParsingFail",   "ResourceDownloadFailed",
                                             "ResourceProcessingFailed"};
    const auto i = static_cast<size_t>(s);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace Kestrune::Resource
