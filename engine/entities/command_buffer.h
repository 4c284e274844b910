#pragma once
// EntityCommandBuffer: structural changes and value writes recorded now and applied later, in
// order, by Playback. Only tags and value components can be recorded. Commands on an entity that
// no longer exists at playback are skipped, and so are writes to a component it no longer has.
// The buffer keeps its memory between playbacks, so a warm frame records without allocating.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/entities/component_types.h"
#include "engine/entities/entity.h"

namespace Engine::Entities {

class EntityManager;

class EntityCommandBuffer {
public:
    template <class T>
    requires PlainComponent<T>
    void AddComponent(Entity e, const T& value = T{}) {
        Record(kAdd, e, ComponentTypeId<T>(), &value, std::is_empty_v<T> ? 0 : sizeof(T));
    }
    template <class T>
    requires(PlainComponent<T> && !std::is_empty_v<T>) void SetComponent(Entity e, const T& value) {
        Record(kSet, e, ComponentTypeId<T>(), &value, sizeof(T));
    }
    template <class T>
    void RemoveComponent(Entity e) {
        Record(kRemove, e, ComponentTypeId<T>(), nullptr, 0);
    }
    void DestroyEntity(Entity e) { Record(kDestroy, e, -1, nullptr, 0); }

    void Playback(EntityManager& manager);
    bool empty() const { return bytes_.empty(); }
    void Clear() { bytes_.clear(); }

private:
    enum Op : uint8_t { kAdd, kSet, kRemove, kDestroy };
    struct Header {
        Entity entity;
        int32_t type;
        uint32_t size;  // payload bytes after the header (padded to 16)
        Op op;
    };
    static constexpr size_t kAlign = 16;
    static constexpr size_t kHeader = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;

    void Record(Op op, Entity e, int type, const void* payload, size_t size);

    std::vector<std::byte> bytes_;
    std::vector<std::byte> playing_;
};

}  // namespace Engine::Entities
