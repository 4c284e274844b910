/*
 * Gives each property name a number that stays the same for the life of the process, counting from
 * 1.
 */
#include "kestrune/core/base/material_property_block.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace Kestrune {

int MaterialPropertyBlock::PropertyToID(std::string_view name) {
    // Function-local statics are built on the first call, so the function also works during static
    // initialisation of other files. The mutex guards the map against concurrent callers.
    static std::mutex mutex;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard lock(mutex);
    // The size is read before insertion: with 2 names stored, a new one gets 3. A known name keeps
    // its old id, as try_emplace then changes nothing.
    auto [it, added] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    return it->second;
}

}  // namespace Kestrune
