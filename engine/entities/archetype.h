#pragma once
// Archetype: every entity with exactly one set of component types. Each non-tag component has a
// contiguous column, so a pass over an archetype is a linear walk over plain arrays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/entities/component_types.h"
#include "engine/entities/entity.h"

namespace Engine::Entities {

// Columns start on a cache line.
inline constexpr size_t kColumnAlign = 64;

// Type-erased contiguous storage of one component type.
class Column {
public:
    explicit Column(int typeId);
    ~Column();
    Column(Column&& other) noexcept;
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;
    Column& operator=(Column&&) = delete;

    void* At(size_t row) const { return data_ + row * size_; }
    // Grows to at least `capacity`, moving the `live` constructed elements.
    void Reserve(size_t capacity, size_t live);
    // Construct row `row` (== current count) by moving from src.
    void MoveConstruct(size_t row, void* src);
    void Destroy(size_t row);
    std::byte* data() const { return data_; }

private:
    const ComponentTypeInfo* info_;
    size_t size_, align_;
    bool plain_;
    std::byte* data_ = nullptr;
    size_t capacity_ = 0;
};

class Archetype {
public:
    explicit Archetype(ComponentMask mask);

    ComponentMask mask() const { return mask_; }
    bool Has(int typeId) const { return (mask_ >> typeId) & 1; }
    template <class T>
    bool Has() const {
        return Has(ComponentTypeId<T>());
    }
    size_t count() const { return entities_.size(); }
    const std::vector<Entity>& entities() const { return entities_; }

    // The column of a stored (non-tag) component; nullptr when absent or a tag.
    Column* ColumnOf(int typeId) {
        const int slot = slots_[static_cast<size_t>(typeId)];
        return slot < 0 ? nullptr : &columns_[static_cast<size_t>(slot)];
    }
    template <class T>
    T* Array() {
        Column* c = ColumnOf(ComponentTypeId<T>());
        return c ? static_cast<T*>(static_cast<void*>(c->data())) : nullptr;
    }
    const std::vector<int>& storedTypes() const { return storedTypes_; }

    // A new last row for e; the caller constructs every column's element of it.
    size_t PushEntity(Entity e);
    // Destroys the row's elements and moves the last row into it; returns the entity that moved
    // into `row` (null when the row was the last).
    Entity RemoveRow(size_t row);

    Archetype* addEdge[kMaxComponentTypes] = {};
    Archetype* removeEdge[kMaxComponentTypes] = {};

private:
    ComponentMask mask_;
    std::array<int8_t, kMaxComponentTypes> slots_;
    std::vector<int> storedTypes_;
    std::vector<Column> columns_;
    std::vector<Entity> entities_;
    size_t capacity_ = 0;
};

}  // namespace Engine::Entities
