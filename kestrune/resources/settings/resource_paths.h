#pragma once
// The process-wide folder roots and facts of the resource facade, filled once by
// KesResource::InitializePath and read by the settings' variable expansion. Main thread.
#include <functional>
#include <string>

namespace Kestrune::Resource {

struct ResourcePaths {
    static inline std::string PersistentDataPath;
    static inline std::string OriginalPersistentDataPath;
    static inline std::string DataPath;
    static inline std::string Workspace;
    static inline std::string PlatformName;
    static inline std::string LocalURL;
    static inline bool IsPlaying = false;
    static inline bool PathInitialized = false;
    // The resource version in use (the facade's LocalVersion); empty until it is known.
    static inline std::string LocalVersion;
    // The application's version string; the engine reports none, so the application sets it.
    static inline std::string ApplicationVersion;
};

// The folder name of the running platform used in remote URLs and local paths.
inline constexpr const char* kPlatformFolderName = "Linux";

}  // namespace Kestrune::Resource
