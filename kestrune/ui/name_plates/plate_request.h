#pragma once
// Registers a name-plate owner's record (under its key) and asks the pool for its plate. A plate that arrives after
// the record was removed goes straight back to the pool; when nothing can load the template the
// record is taken out again and the error passes on.
#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace Kestrune::HUD {

template <class Info, class Owners, class Records, class OnArrive>
void RequestPlate(Owners& owners, Records& records, const std::shared_ptr<Info>& info,
                  const std::string& templateName, std::function<void(Engine::GameObject*)> onLoad,
                  OnArrive onArrive) {
    using OnLoadCallback = std::function<void(Engine::GameObject*)>;
    owners.emplace(info->key, info);
    records.push_back(info);
    std::weak_ptr<Info> weak = info;
    try {
        Resource::Pool::KesPool::Request(templateName,
                                         [weak, templateName, onArrive](const Resource::ResourceRef& resource,
                                                                        const Resource::ResourceArgs& args) {
                                             Engine::Object* plate = resource.instance;
                                             auto record = weak.lock();
                                             if (!record || record->removed) {
                                                 if (plate)
                                                     Resource::Pool::KesPool::Return(templateName, plate);
                                                 return;
                                             }
                                             const OnLoadCallback* callback =
                                                 args.empty() ? nullptr
                                                              : std::any_cast<OnLoadCallback>(&args[0]);
                                             onArrive(record, plate, callback ? *callback : OnLoadCallback{});
                                         },
                                         0, {std::any(std::move(onLoad))});
    } catch (...) {
        owners.erase(info->key);
        std::erase(records, info);
        throw;
    }
}

}  // namespace Kestrune::HUD
