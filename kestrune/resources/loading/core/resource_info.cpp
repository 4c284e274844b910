/*
 * Keeps the user list of a shared asset record and delivers notices to users' handlers. Both
 * notice methods go through Notify, which stops exceptions there, so one failing handler cannot
 * break the caller's loop. Removing the last user triggers a hook for derived records.
 */
#include "kestrune/resources/loading/core/resource_info.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/debug.h"

namespace Kestrune::Resource {
namespace {

void Notify(const ResourceHandler& handler, std::string_view name, const ResourceRef& resource,
            const ResourceArgs& args) {
    if (!handler) return;
    try {
        handler(resource, args);
    } catch (...) {
        Engine::Debug::LogError("資源處理錯誤 !! " + std::string(name));
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

void ResourceHandleInfo::OnLoaded(std::string_view name, const ResourceRef& resource) const {
    Notify(LoadHandler, name, resource, Args);
}

void ResourceHandleInfo::OnUnloaded(std::string_view name, const ResourceRef& resource) const {
    Notify(UnloadHandler, name, resource, Args);
}

float ResourceInfo::Progress() const {
    switch (State) {
        case ResourceState::New: return 0.0f;
        case ResourceState::Loading: return GetLoadingProgress();
        default: return 1.0f;
    }
}

// A repeated user gets no second entry, yet the new handle is still notified when the asset is
// present. The handle is copied into the list because it is used again afterwards.
void ResourceInfo::AddUser(const ResourceUser& user, std::shared_ptr<ResourceHandleInfo> handle) {
    if (!HasUser(user)) Users.emplace_back(user, handle);
    if (Resource) handle->OnLoaded(Name, ResourceRef{shared_from_this(), nullptr});
}

void ResourceInfo::RemoveUser(const ResourceUser& user) {
    auto it = std::find_if(Users.begin(), Users.end(), [&](const auto& e) { return e.first == user; });
    if (it == Users.end()) return;
    // Erased before the hook runs, so an override sees an empty list.
    Users.erase(it);
    if (Users.empty()) OnLastUserRemoved();
}

bool ResourceInfo::HasUser(const ResourceUser& user) const {
    return std::any_of(Users.begin(), Users.end(), [&](const auto& e) { return e.first == user; });
}

}  // namespace Kestrune::Resource
