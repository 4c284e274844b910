/*
 * Maps entity handles to rows in archetypes. A record per index holds the archetype, row and
 * version, and a handle counts only while its version matches and the archetype is set. Adding or
 * removing a component finds the target archetype, and Move carries the row over. Whenever
 * RemoveRow fills a gap with another entity, that entity's record must be corrected, or its handle
 * would reach the wrong components.
 */
#include "engine/entities/entity_manager.h"

#include "engine/entities/entity_query.h"

namespace Engine::Entities {

EntityManager::EntityManager() {
    empty_ = GetArchetype(0);
}

EntityManager::~EntityManager() {
    // Destroy every element before the columns free their storage.
    for (auto& a : archetypes_)
        while (a->count()) a->RemoveRow(a->count() - 1);
}

Entity EntityManager::CreateEntity() {
    int32_t index;
    // A reused index keeps its record's version, which destruction raised: once {0, 1} is
    // destroyed, index 0 returns as {0, 2} and the old handle no longer matches.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<int32_t>(records_.size());
        records_.push_back({});
    }
    Record& r = records_[static_cast<size_t>(index)];
    const Entity e{index, r.version};
    r.archetype = empty_;
    r.row = static_cast<uint32_t>(empty_->PushEntity(e));
    ++live_;
    return e;
}

void EntityManager::DestroyEntity(Entity e) {
    if (!Find(e)) return;
    Record& r = records_[static_cast<size_t>(e.index)];
    Archetype* a = r.archetype;
    const uint32_t row = r.row;
    r.archetype = nullptr;
    ++r.version;
    free_.push_back(e.index);
    --live_;
    // Destroying the components may run their destructors (managed ones), which may reach back
    // into the manager: the record is already gone.
    const Entity moved = a->RemoveRow(row);
    if (!moved.IsNull()) records_[static_cast<size_t>(moved.index)].row = row;
}

bool EntityManager::Exists(Entity e) const {
    return Find(e) != nullptr;
}

EntityManager::Record& EntityManager::Live(Entity e) {
    if (!Find(e)) throw std::invalid_argument("the entity does not exist");
    return records_[static_cast<size_t>(e.index)];
}

void EntityManager::AddComponentRaw(Entity e, int typeId, void* value) {
    Record& r = Live(e);
    if (r.archetype->Has(typeId)) {
        if (Column* c = r.archetype->ColumnOf(typeId)) {
            const ComponentTypeInfo& info = ComponentInfo(typeId);
            // The old element goes first, as moveConstruct builds a new object in its place; a tag
            // has no column and stays as it is.
            info.destroy(c->At(r.row));
            info.moveConstruct(c->At(r.row), value);
        }
        return;
    }
    Move(e, r, WithAdded(r.archetype, typeId), typeId, value);
}

bool EntityManager::RemoveComponentRaw(Entity e, int typeId) {
    if (!Find(e)) return false;
    Record& r = records_[static_cast<size_t>(e.index)];
    if (!r.archetype->Has(typeId)) return false;
    Move(e, r, WithRemoved(r.archetype, typeId), -1, nullptr);
    return true;
}

// The pointer holds until a structural change moves the row or grows the column.
void* EntityManager::GetRaw(Entity e, int typeId) {
    const Record* r = Find(e);
    if (!r) return nullptr;
    Column* c = r->archetype->ColumnOf(typeId);
    return c ? c->At(r->row) : nullptr;
}

EntityQuery& EntityManager::CreateQuery(const QueryDesc& desc) {
    for (auto& q : queries_)
        if (q->desc() == desc) return *q;
    queries_.push_back(std::make_unique<EntityQuery>(*this, desc));
    return *queries_.back();
}

// Archetypes are made only here, one per mask, and stay on the heap for the manager's life, so the
// edges and the map can keep raw pointers.
Archetype* EntityManager::GetArchetype(ComponentMask mask) {
    if (auto it = byMask_.find(mask); it != byMask_.end()) return it->second;
    archetypes_.push_back(std::make_unique<Archetype>(mask));
    Archetype* a = archetypes_.back().get();
    byMask_.emplace(mask, a);
    return a;
}

Archetype* EntityManager::WithAdded(Archetype* from, int typeId) {
    Archetype*& edge = from->addEdge[typeId];
    if (!edge) edge = GetArchetype(from->mask() | (ComponentMask(1) << typeId));
    return edge;
}

Archetype* EntityManager::WithRemoved(Archetype* from, int typeId) {
    Archetype*& edge = from->removeEdge[typeId];
    if (!edge) edge = GetArchetype(from->mask() & ~(ComponentMask(1) << typeId));
    return edge;
}

// Expects `to` to differ from `from`. Components in both are moved across, the added one comes
// from `addedValue`, and a removed one is left for RemoveRow to destroy along with the moved-from
// elements.
void EntityManager::Move(Entity e, Record& r, Archetype* to, int addedType, void* addedValue) {
    Archetype* from = r.archetype;
    const size_t oldRow = r.row;
    const size_t newRow = to->PushEntity(e);
    for (int id : to->storedTypes()) {
        Column* dst = to->ColumnOf(id);
        if (Column* src = from->ColumnOf(id))
            dst->MoveConstruct(newRow, src->At(oldRow));
        else if (id == addedType && addedValue)
            dst->MoveConstruct(newRow, addedValue);
    }
    r.archetype = to;
    r.row = static_cast<uint32_t>(newRow);
    const Entity moved = from->RemoveRow(oldRow);
    // With A and B in rows 0 and 1, moving A out puts B in row 0, so B's record changes from 1 to
    // 0.
    if (!moved.IsNull()) records_[static_cast<size_t>(moved.index)].row = static_cast<uint32_t>(oldRow);
}

}  // namespace Engine::Entities
