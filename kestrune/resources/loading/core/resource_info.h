#pragma once
// The shared record of one loaded asset with its users, and one user's notice record.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Kestrune::Resource {

class ResourceInfo;

enum class ResourceState : int32_t { New = 0, Loading = 1, Loaded = 2, Disposing = 3, Disposed = 4 };

using ResourceArgs = std::vector<std::any>;

// What a notice hands over: the asset's record for loader users (none on failure), or the
// pooled instance for pool requests.
struct ResourceRef {
    std::shared_ptr<ResourceInfo> info;
    Engine::Object* instance = nullptr;
};

using ResourceHandler = std::function<void(const ResourceRef& resource, const ResourceArgs& args)>;

// A user of an asset: text users compare by their characters, others by identity.
class ResourceUser {
public:
    ResourceUser(std::string text) : text_(std::move(text)), isText_(true) {}
    ResourceUser(const char* text) : ResourceUser(std::string(text)) {}
    ResourceUser(const void* identity) : identity_(identity) {}

    bool IsText() const { return isText_; }
    const std::string& Text() const { return text_; }
    const void* Identity() const { return identity_; }
    bool operator==(const ResourceUser& other) const {
        return isText_ == other.isText_ && (isText_ ? text_ == other.text_ : identity_ == other.identity_);
    }

private:
    std::string text_;
    const void* identity_ = nullptr;
    bool isText_ = false;
};

class ResourceHandleInfo {
public:
    ResourceHandleInfo() = default;
    ResourceHandleInfo(ResourceHandler loadHandler, ResourceHandler unloadHandler, ResourceArgs args)
        : LoadHandler(std::move(loadHandler)), UnloadHandler(std::move(unloadHandler)), Args(std::move(args)) {}

    // Call the handler with (resource, Args); an exception is logged as "資源處理錯誤 !! " + name,
    // then itself, and goes no further.
    void OnLoaded(std::string_view name, const ResourceRef& resource) const;
    void OnUnloaded(std::string_view name, const ResourceRef& resource) const;

    ResourceHandler LoadHandler;
    ResourceHandler UnloadHandler;
    ResourceArgs Args;
};

class ResourceInfo : public std::enable_shared_from_this<ResourceInfo> {
public:
    // Users in the order they were added.
    using UserList = std::vector<std::pair<ResourceUser, std::shared_ptr<ResourceHandleInfo>>>;

    explicit ResourceInfo(std::string name) : Name(std::move(name)) {}
    virtual ~ResourceInfo() = default;

    // 0 while New, GetLoadingProgress() while Loading, 1 otherwise.
    float Progress() const;
    virtual float GetLoadingProgress() const { return 0.0f; }

    // Adds the user unless present (the earlier handle stays); then, when the asset is there,
    // notifies `handle` at once.
    void AddUser(const ResourceUser& user, std::shared_ptr<ResourceHandleInfo> handle);
    // Drops the user's entry; no notice.
    void RemoveUser(const ResourceUser& user);
    bool HasUser(const ResourceUser& user) const;

    ResourceState State = ResourceState::New;
    std::string Name;
    Engine::Ref<Engine::Object> Resource;
    UserList Users;

protected:
    // After RemoveUser took the last user away.
    virtual void OnLastUserRemoved() {}
};

}  // namespace Kestrune::Resource
