#pragma once
// The loader contract behind the resource facade.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::Resource {

// Receives the reason when a loader cannot finish initialising.
using InitializeErrorHandler = std::function<void(const std::string& error)>;

class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;
    virtual std::vector<std::string> GetAssetKeyEnumerator() const = 0;
    // Builds the name table and calls onInitializedHandler; when it cannot be built, calls
    // onError instead (when given).
    virtual void Initialize(std::function<void()> onInitializedHandler, InitializeErrorHandler onError = {}) = 0;
    virtual std::shared_ptr<ResourceInfo> Load(const std::string& name, const ResourceUser& user,
                                               ResourceHandler loadHandler, ResourceHandler unloadHandler,
                                               ResourceArgs args) = 0;
    virtual void Unload(const std::string& name, const ResourceUser& user) = 0;
    virtual void Update() = 0;
};

class ILocalInit {
public:
    virtual ~ILocalInit() = default;
    virtual void InitializeByLocal(std::function<void()> onInitializedHandler) = 0;
};

}  // namespace Kestrune::Resource
