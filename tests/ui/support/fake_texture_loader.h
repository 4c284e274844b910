#pragma once
// A texture load function that answers only when the test delivers.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::UI::Tests {

struct FakeLoader {
    struct Request {
        std::string name;
        Resource::ResourceUser user;
        Resource::ResourceHandler handler;
    };
    // The load function the texture managers take.
    std::function<void(const std::string&, const Resource::ResourceUser&, Resource::ResourceHandler)>
    Function() {
        return
            [this](const std::string& name, const Resource::ResourceUser& user, Resource::ResourceHandler h) {
                requests.push_back({name, user, std::move(h)});
            };
    }
    // Answers every open request of `name` with `asset` (none: no such asset).
    std::shared_ptr<Resource::ResourceInfo> Deliver(const std::string& name, Engine::Object* asset) {
        auto info = std::make_shared<Resource::ResourceInfo>(name);
        info->Resource = asset;
        info->State = Resource::ResourceState::Loaded;
        std::vector<Request> open;
        std::erase_if(requests, [&](Request& r) {
            if (r.name != name) return false;
            open.push_back(std::move(r));
            return true;
        });
        for (Request& r : open) {
            info->Users.push_back({r.user, nullptr});
            r.handler(asset ? Resource::ResourceRef{info} : Resource::ResourceRef{}, {});
        }
        return info;
    }
    // The open requests of `name`.
    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(), [&](auto& r) { return r.name == name; }));
    }
    std::vector<Request> requests;
};

}  // namespace Kestrune::UI::Tests
