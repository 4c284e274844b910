/*
 * Keeps one process-wide list of component types, in which a type's index is its id; a mutex
 * guards registration and lookup.
 */
#include "engine/entities/component_types.h"

#include <deque>
#include <mutex>
#include <stdexcept>

namespace Engine::Entities {
namespace {

struct Registry {
    std::mutex mutex;
    std::deque<ComponentTypeInfo> types;  // stable addresses
};

Registry& Types() {
    static Registry registry;
    return registry;
}

}  // namespace

int Detail::RegisterComponentType(ComponentTypeInfo info) {
    Registry& r = Types();
    std::lock_guard lock(r.mutex);
    // Keeps ids within 0 to 63, the bits of a ComponentMask.
    if (r.types.size() >= static_cast<size_t>(kMaxComponentTypes))
        throw std::length_error("more than 64 entity component types");
    r.types.push_back(std::move(info));
    return static_cast<int>(r.types.size() - 1);
}

const ComponentTypeInfo& ComponentInfo(int typeId) {
    Registry& r = Types();
    std::lock_guard lock(r.mutex);
    // The reference outlives the lock, since push_back leaves deque references valid. An
    // unregistered id throws std::out_of_range.
    return r.types.at(static_cast<size_t>(typeId));
}

}  // namespace Engine::Entities
