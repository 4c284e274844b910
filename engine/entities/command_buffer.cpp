/*
 * Packs commands one after another into a byte buffer, each a padded header followed by its padded
 * payload, and replays them in recording order against a manager. Two vectors take turns: one
 * records while the other plays, and both keep their capacity.
 */
#include "engine/entities/command_buffer.h"

#include "engine/entities/entity_manager.h"

namespace Engine::Entities {

void EntityCommandBuffer::Record(Op op, Entity e, int type, const void* payload, size_t size) {
    // Rounds up to a multiple of 16, so the next header starts on one: 20 bytes take 32, 0 take
    // none.
    const size_t padded = (size + kAlign - 1) / kAlign * kAlign;
    const size_t at = bytes_.size();
    bytes_.resize(at + kHeader + padded);
    Header h{e, type, static_cast<uint32_t>(padded), op};
    std::memcpy(bytes_.data() + at, &h, sizeof h);
    if (size) std::memcpy(bytes_.data() + at + kHeader, payload, size);
}

void EntityCommandBuffer::Playback(EntityManager& manager) {
    // Commands recorded while playing back (by destructors reaching back) go to the next playback.
    playing_.swap(bytes_);
    bytes_.clear();
    alignas(kAlign) std::byte value[256];
    for (size_t at = 0; at < playing_.size();) {
        Header h;
        std::memcpy(&h, playing_.data() + at, sizeof h);
        const std::byte* payload = playing_.data() + at + kHeader;
        // Advances before the existence check, so a skipped command still leads on to the next.
        at += kHeader + h.size;
        if (!manager.Exists(h.entity)) continue;
        switch (h.op) {
            case kAdd: {
                const size_t n = ComponentInfo(h.type).size;
                // AddComponentRaw moves from a mutable value, so the payload is copied out first;
                // types larger than the local array use a heap copy.
                if (n <= sizeof value) {
                    std::memcpy(value, payload, n);
                    manager.AddComponentRaw(h.entity, h.type, value);
                } else {
                    std::vector<std::byte> big(payload, payload + n);
                    manager.AddComponentRaw(h.entity, h.type, big.data());
                }
                break;
            }
            case kSet:
                if (void* p = manager.GetRaw(h.entity, h.type))
                    std::memcpy(p, payload, ComponentInfo(h.type).size);
                break;
            case kRemove:
                manager.RemoveComponentRaw(h.entity, h.type);
                break;
            case kDestroy:
                manager.DestroyEntity(h.entity);
                break;
        }
    }
    playing_.clear();
}

}  // namespace Engine::Entities
