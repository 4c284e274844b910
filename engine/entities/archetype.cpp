/*
 * Stores entities that share a component set as one column per non-tag type; row i of every column
 * and of the entity list belongs to the same entity. Rows stay dense: a new one goes last, and a
 * removed one is filled by the last. Columns only manage memory and rely on the archetype to know
 * which rows are constructed.
 */
#include "engine/entities/archetype.h"

#include <cstring>
#include <new>
#include <utility>

namespace Engine::Entities {

Column::Column(int typeId)
    : info_(&ComponentInfo(typeId)),
      size_(info_->size),
      // Cache-line aligned, so chunks of a parallel pass cut at kRowAlign rows never share a line.
      align_(info_->align < kColumnAlign ? kColumnAlign : info_->align),
      plain_(info_->kind == ComponentKind::Value) {}

Column::~Column() {
    // Elements are destroyed by the archetype before its columns go.
    if (data_) ::operator delete(data_, std::align_val_t(align_));
}

// Leaves the source without a buffer, so its destructor frees nothing.
Column::Column(Column&& other) noexcept
    : info_(other.info_),
      size_(other.size_),
      align_(other.align_),
      plain_(other.plain_),
      data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)) {}

void Column::Reserve(size_t capacity, size_t live) {
    if (capacity <= capacity_) return;
    const size_t grown = capacity;
    auto* fresh = static_cast<std::byte*>(::operator new(grown* size_, std::align_val_t(align_)));
    if (data_) {
        if (plain_) {
            std::memcpy(fresh, data_, live * size_);
        } else {
            // Each element is destroyed once moved, so the old buffer holds no live objects when
            // freed.
            for (size_t i = 0; i < live; ++i) {
                info_->moveConstruct(fresh + i * size_, data_ + i * size_);
                info_->destroy(data_ + i * size_);
            }
        }
        ::operator delete(data_, std::align_val_t(align_));
    }
    data_ = fresh;
    capacity_ = grown;
}

void Column::MoveConstruct(size_t row, void* src) {
    if (plain_)
        std::memcpy(At(row), src, size_);
    else
        info_->moveConstruct(At(row), src);
}

void Column::Destroy(size_t row) {
    if (!plain_) info_->destroy(At(row));
}

Archetype::Archetype(ComponentMask mask) : mask_(mask) {
    slots_.fill(-1);
    for (int id = 0; id < kMaxComponentTypes; ++id) {
        if (!((mask >> id) & 1)) continue;
        if (ComponentInfo(id).kind == ComponentKind::Tag) continue;
        // Slots count stored types only: for ids 0, 1 and 3 with 1 a tag, id 0 gets slot 0, id 3
        // gets slot 1 and id 1 keeps -1.
        slots_[static_cast<size_t>(id)] = static_cast<int8_t>(columns_.size());
        storedTypes_.push_back(id);
        columns_.emplace_back(id);
    }
}

size_t Archetype::PushEntity(Entity e) {
    const size_t row = entities_.size();
    if (row >= capacity_) {
        // Capacity runs 16, 32, 64; growth moves the elements, so pointers into the columns go
        // stale.
        const size_t grown = capacity_ ? capacity_ * 2 : 16;
        for (Column& c : columns_) c.Reserve(grown, row);
        entities_.reserve(grown);
        capacity_ = grown;
    }
    entities_.push_back(e);
    return row;
}

// Needs an existing row. With A, B, C, removing row 0 puts C there and returns C, whose recorded
// row the caller must update; removing row 2 returns null.
Entity Archetype::RemoveRow(size_t row) {
    const size_t last = entities_.size() - 1;
    Entity moved = Entity::Null();
    for (Column& c : columns_) {
        c.Destroy(row);
        if (row != last) {
            c.MoveConstruct(row, c.At(last));
            c.Destroy(last);
        }
    }
    if (row != last) {
        entities_[row] = entities_[last];
        moved = entities_[row];
    }
    entities_.pop_back();
    return moved;
}

}  // namespace Engine::Entities
