/*
 * Shares loaded textures between RawImage widgets by asset name and keeps their total size near a
 * budget. SetTexture joins a widget to an entry and starts a load where needed; OnLoad hands the
 * texture to the entry's users, trims the cache and runs the callbacks owed. Entries sit in
 * textureInfos_, or in dormant_ once their texture was disposed while widgets still used them;
 * Update, run in the culling stage, reloads a dormant entry when one of its widgets becomes
 * visible. total_ has to stay the sum of the entries' bytes, so both change together.
 */
#include "kestrune/ui/texture_manager/texture_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/ui/settings/ui_settings.h"
#include "kestrune/ui/texture_manager/texture_size.h"

namespace Kestrune::UI {
namespace {

// A widget whose destruction was requested counts as gone although its pointer still resolves.
bool Alive(const Engine::RawImage* widget) {
    return widget && !widget->IsDestroyRequested();
}

bool Visible(const Engine::RawImage* widget) {
    return Alive(widget) && widget->gameObject() && widget->gameObject()->activeInHierarchy();
}

}  // namespace

TextureManager::User* TextureManager::Entry::FindUser(const Engine::RawImage* key) {
    // The key is only compared, never dereferenced, so it may outlive its widget.
    for (User& user : users)
        if (user.key == key) return &user;
    return nullptr;
}

bool TextureManager::Entry::IsUserVisible() const {
    // An entry without users is not visible, which makes it a candidate for disposal.
    return std::any_of(users.begin(), users.end(), [](const User& u) { return Visible(u.widget.Get()); });
}

TextureManager::TextureManager(LoadFunction load)
    : load_(std::move(load)), self_(std::make_shared<TextureManager*>(this)) {
    if (!load_)
        load_ = [](const std::string& name, const Resource::ResourceUser& user,
                   Resource::ResourceHandler handler) {
            Resource::KesResource::Load(name, user, std::move(handler));
        };
    // The hook and the load handlers hold only a weak pointer to self_, so a call arriving after
    // the manager is gone does nothing to it. Without a runtime no hook is added, and Update does
    // not run by itself.
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) {
        runtime_ = runtime;
        std::weak_ptr<TextureManager*> weak = self_;
        hookId_ = runtime->hooks().Add(Engine::FrameStage::Culling, [weak] {
            if (auto self = weak.lock()) (*self)->Update();
        });
    }
}

TextureManager::~TextureManager() {
    // The hook id means something only to the runtime that issued it, so it is removed only if
    // that one is still current. The stored pointer is compared, not followed.
    if (runtime_ && Engine::Runtime::TryCurrent() == runtime_)
        Engine::Runtime::TryCurrent()->hooks().Remove(hookId_);
    for (const EntryPtr& entry : textureInfos_) GiveUpResource(*entry);
    for (const EntryPtr& entry : dormant_) GiveUpResource(*entry);
}

void TextureManager::Call(const TextureCallback& callback, Engine::RawImage* widget,
                          Engine::Texture2D* texture) {
    if (!callback) return;
    // An exception from one callback is logged here, so the remaining callbacks and the manager's
    // own work still go on.
    try {
        callback(widget, texture);
    } catch (const std::exception& error) {
        Engine::Debug::LogException(error);
    }
}

void TextureManager::Load(const EntryPtr& entry) {
    // The number is stored before load_ runs because the answer may arrive inside that call. If an
    // entry is reloaded as request 4, an answer to request 3 no longer matches and OnLoad turns it
    // away.
    const uint64_t loadId = entry->loadId = ++nextLoadId_;
    std::weak_ptr<Entry> weakEntry = entry;
    std::weak_ptr<TextureManager*> weakSelf = self_;
    // The entry's address serves as its user identity with the resource. GiveUpResource must use
    // the same address, and a late answer can still release its claim by it after the entry is
    // gone.
    const void* identity = entry.get();
    load_(entry->name, Resource::ResourceUser(identity),
          [weakEntry, weakSelf, loadId, identity](const Resource::ResourceRef& resource,
                                                  const Resource::ResourceArgs&) {
              auto self = weakSelf.lock();
              auto entry = weakEntry.lock();
              if (!self || !entry) {  // a late answer nobody waits for
                  if (resource.info) resource.info->RemoveUser(Resource::ResourceUser(identity));
                  return;
              }
              (*self)->OnLoad(entry, loadId, resource);
          });
}

void TextureManager::SetTexture(Engine::RawImage& rawImage, const std::string& name,
                                TextureCallback callback) {
    EntryPtr entry;
    auto byName = [&](const EntryPtr& e) { return e->name == name; };
    if (auto it = std::find_if(textureInfos_.begin(), textureInfos_.end(), byName);
        it != textureInfos_.end()) {
        entry = *it;
        textureInfos_.erase(it);
    } else if (auto d = std::find_if(dormant_.begin(), dormant_.end(), byName); d != dormant_.end()) {
        entry = *d;
        dormant_.erase(d);
        Load(entry);
    } else {
        entry = std::make_shared<Entry>();
        entry->name = name;
        Load(entry);  // may answer at once; throws when nothing can load
    }
    // The chosen entry is in neither list at this moment, so this removes the widget from its
    // former entry but not from the chosen one. Asking for the same name again thus keeps the
    // widget's place and texture.
    ReturnTexture(rawImage);

    const bool joined = !entry->FindUser(&rawImage);
    // With the texture at hand the callback runs below, so none is stored; otherwise it stays
    // pending until OnLoad.
    if (joined)
        entry->users.push_back({&rawImage, Engine::Ref<Engine::RawImage>(&rawImage),
                                entry->HasTexture() ? TextureCallback{} : callback});
    // Going to the back keeps the list ordered from least to most recently requested, and disposal
    // searches from the front.
    textureInfos_.push_back(entry);  // before the callback, which may ask again

    if (Engine::Texture2D* texture = entry->texture.Get()) {
        rawImage.texture = texture;
        rawImage.SetEnabled(true);
        Call(callback, &rawImage, texture);
    } else {
        // While the load runs, the widget shows only if it still has a texture from elsewhere.
        rawImage.SetEnabled(static_cast<bool>(rawImage.texture));
    }
}

void TextureManager::RemoveUser(Entry& entry, Engine::RawImage& rawImage) {
    auto it = std::find_if(entry.users.begin(), entry.users.end(),
                           [&](const User& u) { return u.key == &rawImage; });
    if (it == entry.users.end()) return;
    entry.users.erase(it);
    // A texture that other code has put on the widget since is left alone.
    if (!rawImage.texture || rawImage.texture.Get() == entry.texture.Get()) rawImage.texture = nullptr;
}

void TextureManager::ReturnTexture(Engine::RawImage& rawImage) {
    // A widget belongs to one entry at most: the one it joined last, loaded or not.
    for (const EntryPtr& entry : textureInfos_)
        if (entry->FindUser(&rawImage)) return RemoveUser(*entry, rawImage);
    for (auto it = dormant_.begin(); it != dormant_.end(); ++it)
        if ((*it)->FindUser(&rawImage)) {
            RemoveUser(**it, rawImage);
            // A dormant entry exists only for its waiting widgets, so it goes with the last one.
            // In textureInfos_ an entry without users stays as a cache until the budget needs its
            // bytes.
            if ((*it)->users.empty()) dormant_.erase(it);
            return;
        }
}

void TextureManager::GiveUpResource(Entry& entry) {
    if (!entry.resourceInfo) return;
    auto info = std::move(entry.resourceInfo);
    // The field is emptied before RemoveUser, so a call back into this entry would find nothing
    // more to give up.
    entry.resourceInfo.reset();
    info->RemoveUser(Resource::ResourceUser(static_cast<const void*>(&entry)));
}

void TextureManager::OnLoad(const EntryPtr& entry, uint64_t loadId, const Resource::ResourceRef& resource) {
    const bool current = loadId == entry->loadId;
    if (!resource.info) return;
    if (!current) {  // a notice of an earlier request of a disposed entry
        resource.info->RemoveUser(Resource::ResourceUser(static_cast<const void*>(entry.get())));
        return;
    }
    if (entry->resourceInfo == resource.info && entry->HasTexture()) return;  // the same notice again
    // A different resource replaces the texture: the old bytes leave total_ here, before
    // OnLoadTexture adds the new ones.
    if (entry->HasTexture()) {
        total_ -= entry->bytes;
        entry->bytes = 0;
        entry->texture = nullptr;
    }
    // Skipped for the same resource, since giving it up would drop the very claim this entry goes
    // on using.
    if (entry->resourceInfo != resource.info) GiveUpResource(*entry);
    entry->resourceInfo = resource.info;

    auto* texture = dynamic_cast<Engine::Texture2D*>(resource.info->Resource.Get());
    if (!texture) {
        Engine::Debug::LogError("[TextureManager] the asset \"" + entry->name + "\" is not a 2D texture");
        GiveUpResource(*entry);
        return;
    }
    entry->texture = texture;
    // The size is stored so that disposal later subtracts exactly what was added.
    entry->bytes = GetTextureRealSize(*texture);
    for (const User& user : entry->users)
        if (Engine::RawImage* widget = user.widget.Get(); Alive(widget)) {
            widget->texture = texture;
            widget->SetEnabled(true);
        }
    // Trimming comes before the callbacks and may dispose this very entry if none of its widgets
    // is visible; the loop below then puts the callbacks back.
    OnLoadTexture(*entry);

    // Owed callbacks, each at most once; a callback may switch widgets or dispose this entry.
    std::vector<User> owed;
    // Moving the callbacks to a separate list lets them change entry->users while the loop runs,
    // and taking each out of its user keeps it from being called twice.
    for (User& user : entry->users)
        if (user.pending && Alive(user.widget.Get()))
            owed.push_back({user.key, user.widget, std::exchange(user.pending, {})});
    for (size_t i = 0; i < owed.size(); ++i) {
        // Looked up afresh each time, because an earlier callback may have moved the widget to
        // another entry.
        User* still = entry->FindUser(owed[i].key);
        if (!still || !Alive(owed[i].widget.Get())) continue;
        if (!entry->HasTexture()) {  // disposed meanwhile: the rest stay owed
            // If the first of three callbacks disposes the entry, the second and third return to
            // their users and run after the next load.
            for (size_t j = i; j < owed.size(); ++j)
                if (User* u = entry->FindUser(owed[j].key)) u->pending = std::move(owed[j].pending);
            break;
        }
        Call(owed[i].pending, owed[i].widget.Get(), entry->texture.Get());
    }
}

void TextureManager::OnLoadTexture(Entry& entry) {
    total_ += entry.bytes;
    UISettings* settings = UISettings::Loaded();
    const int32_t budget = settings ? settings->TextureBufferSize() : UISettings::DefaultTextureBufferSize;
    const bool debug = settings && settings->Debug();
    if (total_ > budget && debug)
        Engine::Debug::LogError("[TextureManager]<color=#FF0000>TextureBufferSize overflow</color>\n" +
                                DumpTextureInfos(true, settings));
    // Drops hidden textures, least recently requested first, until the total fits. With a budget
    // of 100 and a total of 120, a hidden entry of 40 brings it to 80 and the loop ends. If all
    // remaining textures are visible, the total stays above the budget.
    while (total_ > budget) {
        auto it = std::find_if(textureInfos_.begin(), textureInfos_.end(), [](const EntryPtr& e) {
            // The size test matches the guard in Dispose, so each entry found is really removed
            // and the loop makes progress. Entries still loading are passed over.
            return (e->HasTexture() || e->bytes > 0) && !e->IsUserVisible();
        });
        if (it == textureInfos_.end()) break;
        if (debug)
            Engine::Debug::Log("[TextureManager]<color=#FF0000>Auto dispose texture " + (*it)->name +
                               "</color>");
        Dispose(*it);
    }
}

void TextureManager::Dispose(const EntryPtr& entryPtr) {
    EntryPtr entry = entryPtr;  // the caller's reference may live in the list
    if (!entry->HasTexture() && entry->bytes == 0) return;
    // Dead users go first, so the loop below can follow each widget pointer. It also has to run
    // before entry->texture is cleared, as it compares against it.
    std::erase_if(entry->users, [](const User& u) { return !Alive(u.widget.Get()); });
    for (const User& user : entry->users)
        if (user.widget->texture && user.widget->texture.Get() == entry->texture.Get())
            user.widget->texture = nullptr;
    total_ -= entry->bytes;
    entry->bytes = 0;
    std::erase(textureInfos_, entry);
    entry->texture = nullptr;
    GiveUpResource(*entry);
    // Remaining widgets keep the entry, with its name and pending callbacks, for Update to revive;
    // without any, it is freed with its last reference.
    if (!entry->users.empty()) dormant_.push_back(entry);
}

void TextureManager::Update() {
    for (size_t i = 0; i < dormant_.size();) {
        // This copy keeps the entry alive while it moves between the lists.
        EntryPtr entry = dormant_[i];
        std::erase_if(entry->users, [](const User& u) { return !Alive(u.widget.Get()); });
        if (entry->users.empty()) {
            // The next entry slides into position i, so the index does not advance.
            dormant_.erase(dormant_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!entry->IsUserVisible()) {
            ++i;
            continue;
        }
        dormant_.erase(dormant_.begin() + static_cast<std::ptrdiff_t>(i));
        // Listed before Load, which may answer at once and trim the cache by searching this list.
        textureInfos_.push_back(entry);
        try {
            Load(entry);
        } catch (const std::exception& error) {
            Engine::Debug::LogException(error);
        }
    }
}

std::vector<std::string> TextureManager::Names() const {
    std::vector<std::string> names;
    // Dormant entries are left out, as they hold no texture.
    for (const EntryPtr& entry : textureInfos_) names.push_back(entry->name);
    return names;
}

std::string TextureManager::DumpTextureInfos(bool withColor) {
    return DumpTextureInfos(withColor, nullptr);
}

std::string TextureManager::DumpTextureInfos(bool withColor, UISettings* settings) {
    // OnLoadTexture passes the settings it already has; null means they are looked up here.
    if (!settings) settings = UISettings::Loaded();
    const int32_t budget = settings ? settings->TextureBufferSize() : UISettings::DefaultTextureBufferSize;
    std::string head = "TextureBufferSize now:" + std::to_string(total_) + " max:" + std::to_string(budget);
    std::string report = withColor ? "<color=#FF0000>" + head + "</color>\n" : head + "\n";
    // Entries appear in the order disposal would consider them, and one still loading has the size
    // "null".
    for (const EntryPtr& entry : textureInfos_) {
        const Engine::Texture2D* texture = entry->texture.Get();
        report += "name: " + entry->name + " userCount:" + std::to_string(entry->users.size()) +
                  " visible:" + (entry->IsUserVisible() ? "True" : "False") +
                  " size:" + (texture ? std::to_string(GetTextureRealSize(*texture)) : std::string("null")) +
                  "\n";
    }
    return report;
}

}  // namespace Kestrune::UI
