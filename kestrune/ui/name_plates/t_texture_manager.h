#pragma once
// TTextureManager<T>: named 2D textures shared among users of type T. Each name is loaded once
// through the resource service; a request's handler runs at once when the texture is there, else
// when it arrives. Entries are kept in order of last request and live while users report their
// texture; no byte budget. A request on a channel supersedes the same user's still pending
// requests on that channel (their handlers never run). Main thread only; handlers may call back.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/log/debug.h"
#include "engine/render/texture.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/core/resource_info.h"
#include "kestrune/ui/name_plates/set_texture.h"

namespace Kestrune::HUD {

template <class T>
struct SetTextureJob {
    T* user = nullptr;
    SetTextureHandler setTextureHandler;
    int channel = 0;
};

template <class T>
class TTextureManager {
public:
    // Starts loading `name` for `user`; the handler is the load notice (possibly run at once).
    using LoadFunction = std::function<void(const std::string& name, const Resource::ResourceUser& user,
                                            Resource::ResourceHandler handler)>;

    class TextureInfo {
    public:
        explicit TextureInfo(std::string entryName) : name(std::move(entryName)) {}
        std::string name;
        std::shared_ptr<Resource::ResourceInfo> resourceInfo;
        Engine::Ref<Engine::Texture2D> texture;
        std::vector<T*> users;
        std::vector<SetTextureJob<T>> pendingJobs;
        bool isReady = false;

        bool HasUser(const T* user) const {
            return std::find(users.begin(), users.end(), user) != users.end();
        }

    private:
        friend class TTextureManager;
        bool disposed = false;
    };
    using InfoPtr = std::shared_ptr<TextureInfo>;

    // Loads through KesResource unless another load function is given.
    explicit TTextureManager(LoadFunction load = {}) : load_(std::move(load)) {
        if (!load_)
            load_ = [](const std::string& name, const Resource::ResourceUser& user,
                       Resource::ResourceHandler h) {
                Resource::KesResource::Load(name, user, std::move(h));
            };
    }
    ~TTextureManager() {
        *alive_ = false;
        for (const InfoPtr& info : textureInfos_) GiveUp(*info);
    }
    TTextureManager(const TTextureManager&) = delete;
    TTextureManager& operator=(const TTextureManager&) = delete;

    void SetTexture(T* target, const std::string& textureName, SetTextureHandler handler, int channel = 0) {
        if (!target) return;
        CancelPending(target, channel);
        InfoPtr info;
        auto it = std::find_if(textureInfos_.begin(), textureInfos_.end(),
                               [&](const InfoPtr& i) { return i->name == textureName; });
        if (it != textureInfos_.end()) {
            info = *it;
            textureInfos_.erase(it);
            textureInfos_.push_back(info);
        } else {
            info = std::make_shared<TextureInfo>(textureName);
            textureInfos_.push_back(info);
            Load(info);  // may answer at once
        }
        AddUser(*info, target, std::move(handler), channel);
    }

    // `target` gives up the texture it reports.
    void ReturnTexture(T* target) {
        if (!target) return;
        Engine::Texture2D* shown = target->GetTexture();
        if (!shown) return;
        auto it = std::find_if(textureInfos_.begin(), textureInfos_.end(),
                               [&](const InfoPtr& i) { return i->texture.Get() == shown; });
        if (it != textureInfos_.end()) RemoveUser(*it, target);
    }

    // Drops `target`'s pending requests on `channel` (every channel when negative).
    void CancelPending(const T* target, int channel = -1) {
        for (const InfoPtr& info : textureInfos_)
            std::erase_if(info->pendingJobs, [&](const SetTextureJob<T>& job) {
                return job.user == target && (channel < 0 || job.channel == channel);
            });
    }

    // Entry names, least recently requested first.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const InfoPtr& info : textureInfos_) names.push_back(info->name);
        return names;
    }
    const TextureInfo* Find(const std::string& name) const {
        for (const InfoPtr& info : textureInfos_)
            if (info->name == name) return info.get();
        return nullptr;
    }

private:
    static void Call(const SetTextureHandler& handler, Engine::Texture2D* texture) {
        if (!handler) return;
        try {
            handler(texture);
        } catch (const std::exception& error) {
            Engine::Debug::LogException(error);
        }
    }

    void Load(const InfoPtr& info) {
        std::weak_ptr<bool> alive = alive_;
        load_(info->name, Resource::ResourceUser(static_cast<const void*>(info.get())),
              [this, alive, info](const Resource::ResourceRef& resource, const Resource::ResourceArgs&) {
                  auto live = alive.lock();
                  if (!live || !*live || info->disposed) {  // the entry or manager is gone: hand the use back
                      if (resource.info)
                          resource.info->RemoveUser(
                              Resource::ResourceUser(static_cast<const void*>(info.get())));
                      return;
                  }
                  OnLoad(info, resource);
              });
    }

    void OnLoad(const InfoPtr& info, const Resource::ResourceRef& resource) {
        if (!resource.info) return;  // no such asset: the entry never becomes ready
        if (info->resourceInfo && info->resourceInfo != resource.info) GiveUp(*info);
        info->resourceInfo = resource.info;
        info->texture = dynamic_cast<Engine::Texture2D*>(resource.info->Resource.Get());
        info->isReady = true;
        std::vector<SetTextureJob<T>> jobs = std::move(info->pendingJobs);
        info->pendingJobs.clear();
        for (SetTextureJob<T>& job : jobs) {
            if (info->disposed) break;
            Call(job.setTextureHandler, info->texture.Get());
            if (!info->disposed && !info->HasUser(job.user)) info->users.push_back(job.user);
        }
    }

    void AddUser(TextureInfo& info, T* target, SetTextureHandler handler, int channel) {
        if (!info.isReady) {
            info.pendingJobs.push_back({target, std::move(handler), channel});
            return;
        }
        if (!info.HasUser(target)) info.users.push_back(target);
        if (handler && info.texture) Call(handler, info.texture.Get());
    }

    void RemoveUser(const InfoPtr& info, T* target) {
        auto it = std::find(info->users.begin(), info->users.end(), target);
        if (it == info->users.end()) return;
        info->users.erase(it);
        if (info->users.empty()) Dispose(info);
    }

    void Dispose(const InfoPtr& info) {
        info->texture = nullptr;
        info->users.clear();
        info->pendingJobs.clear();
        info->isReady = false;
        info->disposed = true;
        GiveUp(*info);
        std::erase(textureInfos_, info);
    }

    static void GiveUp(TextureInfo& info) {
        if (!info.resourceInfo) return;
        auto record = std::move(info.resourceInfo);
        info.resourceInfo.reset();
        record->RemoveUser(Resource::ResourceUser(static_cast<const void*>(&info)));
    }

    LoadFunction load_;
    std::vector<InfoPtr> textureInfos_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune::HUD
