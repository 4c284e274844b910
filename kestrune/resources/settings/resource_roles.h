#pragma once
// Contracts of the pluggable version checker and patcher named by the resource settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kestrune/resources/settings/resource_status.h"

namespace Kestrune::Resource {

// The remote configuration that tunes the downloader; a new one holds 1 and 1.
struct ResourceConfig {
    int32_t MaxQueuedHttpRequest = 1;
    int32_t NeedEnqueueHttpRequest = 1;
    std::optional<int32_t> DefaultConnectionLimit;
};

using VersionCheckedHandler = std::function<void(const std::string& resourceVersion, VersionStatus status)>;

class IVersionChecker {
public:
    virtual ~IVersionChecker() = default;
    // The remote configuration of the last check that loaded one; nullptr before.
    virtual const ResourceConfig* Config() const = 0;
    // Starts a check; the handler is called once with the result, on the main thread.
    virtual void CheckVersion(VersionCheckedHandler onCheckedHandler) = 0;
};

using PatchErrorHandler = std::function<void(PatcherStatus status, const std::string& name)>;

class IResourcePatcher {
public:
    virtual ~IResourcePatcher() = default;
    virtual void StartPatch(std::function<void()> onPatchedHandler, std::function<void(int64_t)> onDownloadSize,
                            PatchErrorHandler onError) = 0;
    virtual void ContinuePatch() = 0;
    virtual bool IsPatching() const = 0;
    virtual int32_t PatchedCount() const = 0;
    virtual int32_t TotalCount() const = 0;
    // Written by worker threads; implementations keep these three safe to read on the main thread.
    virtual std::string PatchingName() const = 0;
    virtual int64_t DownloadSize() const = 0;
    virtual int64_t DownloadingSize() const = 0;
    virtual void OnAbort() = 0;
    virtual void DeleteResourceList() = 0;
};

}  // namespace Kestrune::Resource
