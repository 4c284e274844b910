/*
 * Keeps two maps behind one mutex, extension to kind and kind to loader, so registration and
 * lookup may happen on different threads.
 */
#include "engine/content/asset_loader.h"

namespace Engine {

AssetLoaderRegistry& AssetLoaderRegistry::Instance() {
    static AssetLoaderRegistry registry;
    return registry;
}

void AssetLoaderRegistry::Register(std::string kind, std::shared_ptr<const AssetLoader> loader,
                                   std::vector<std::string> extensions) {
    std::lock_guard lock(mutex_);
    // The kind is copied here because the next statement moves it away. An extension registered
    // twice maps to the later kind.
    for (auto& ext : extensions) kindByExtension_[ext] = kind;
    loaders_[std::move(kind)] = std::move(loader);
}

std::shared_ptr<const AssetLoader> AssetLoaderRegistry::Find(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    auto it = loaders_.find(kind);
    // Shared ownership keeps a loader alive for its user even if Register replaces it meanwhile.
    return it == loaders_.end() ? nullptr : it->second;
}

std::string AssetLoaderRegistry::KindOfExtension(std::string_view extension) const {
    std::lock_guard lock(mutex_);
    auto it = kindByExtension_.find(extension);
    return it == kindByExtension_.end() ? std::string() : it->second;
}

}  // namespace Engine
