#pragma once
// The cache of named 2D textures shown by raw images. Entries are kept in order of last request;
// a running byte total is held under the UI settings' budget by disposing the oldest entries no
// visible widget shows. A widget whose texture was disposed while hidden is given it again (and
// its owed callback) once it is visible. Main thread only; callbacks may call back in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "kestrune/resources/loading/core/resource_info.h"
#include "kestrune/ui/root/texture_services.h"

namespace Kestrune::UI {

class UISettings;

class TextureManager : public ITextureManager {
public:
    // Starts loading `name` for `user`; the handler is the load notice (possibly run at once).
    using LoadFunction = std::function<void(const std::string& name, const Resource::ResourceUser& user,
                                            Resource::ResourceHandler handler)>;

    // Loads through KesResource unless another load function is given.
    explicit TextureManager(LoadFunction load = {});
    ~TextureManager() override;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    void SetTexture(Engine::RawImage& rawImage, const std::string& name, TextureCallback callback) override;
    void ReturnTexture(Engine::RawImage& rawImage) override;
    std::string DumpTextureInfos(bool withColor) override;
    // The report with the budget of `settings` (the loaded settings when none).
    std::string DumpTextureInfos(bool withColor, UISettings* settings);

    // Bytes of every texture held.
    int32_t TotalBytes() const { return total_; }
    // Entry names, least recently requested first.
    std::vector<std::string> Names() const;
    // Asks again for the textures of visible widgets whose texture was disposed while they were
    // hidden. Runs once per frame (culling stage) in the runtime current at construction.
    void Update();

private:
    struct User {
        const Engine::RawImage* key = nullptr;
        Engine::Ref<Engine::RawImage> widget;
        TextureCallback pending;  // still owed to the widget
    };
    struct Entry {
        std::string name;
        Engine::Ref<Engine::Texture2D> texture;
        int32_t bytes = 0;
        std::shared_ptr<Resource::ResourceInfo> resourceInfo;
        std::vector<User> users;
        uint64_t loadId = 0;  // the request whose notice counts

        User* FindUser(const Engine::RawImage* key);
        bool IsUserVisible() const;
        bool HasTexture() const { return static_cast<bool>(texture); }
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void Load(const EntryPtr& entry);
    void OnLoad(const EntryPtr& entry, uint64_t loadId, const Resource::ResourceRef& resource);
    void OnLoadTexture(Entry& entry);
    void Dispose(const EntryPtr& entry);
    void GiveUpResource(Entry& entry);
    static void RemoveUser(Entry& entry, Engine::RawImage& rawImage);
    static void Call(const TextureCallback& callback, Engine::RawImage* widget, Engine::Texture2D* texture);

    LoadFunction load_;
    std::vector<EntryPtr> textureInfos_;
    std::vector<EntryPtr> dormant_;  // disposed entries whose hidden widgets still want them
    int32_t total_ = 0;
    uint64_t nextLoadId_ = 0;
    std::shared_ptr<TextureManager*> self_;
    void* runtime_ = nullptr;
    uint64_t hookId_ = 0;
};

}  // namespace Kestrune::UI
