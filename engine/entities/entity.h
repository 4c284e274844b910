#pragma once
// Entity: an index into its world's entity table and the version of that slot, so a handle to a
// destroyed entity never names the entity that reuses the slot.
#include <cstdint>
#include <functional>

namespace Engine::Entities {

struct Entity {
    int32_t index = -1;
    int32_t version = 0;

    static constexpr Entity Null() { return {}; }
    constexpr bool IsNull() const { return index < 0; }
    constexpr bool operator==(const Entity&) const = default;
};

}  // namespace Engine::Entities

template <>
struct std::hash<Engine::Entities::Entity> {
    size_t operator()(const Engine::Entities::Entity& e) const noexcept {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(e.version)) << 32) |
                                     static_cast<uint32_t>(e.index));
    }
};
