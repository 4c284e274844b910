#pragma once
// EntityManager: the entities of one world and their components, stored by archetype. Structural
// changes (create, destroy, add or remove a component) take effect at once and move the entity's
// row to the archetype of its new component set. Main thread only; parallel passes run inside
// EntityQuery calls and are finished before those return.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/entities/archetype.h"
#include "engine/entities/component_types.h"
#include "engine/entities/entity.h"

namespace Engine::Entities {

class EntityQuery;
struct QueryDesc;

class EntityManager {
public:
    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    Entity CreateEntity();
    // Destroys the entity and its components; nothing for a null or destroyed entity.
    void DestroyEntity(Entity e);
    bool Exists(Entity e) const;
    size_t EntityCount() const { return live_; }

    template <class T>
    bool HasComponent(Entity e) const {
        const Record* r = Find(e);
        return r && r->archetype->Has(ComponentTypeId<T>());
    }
    // Adds the component with `value`; when the entity has it already the value is overwritten
    // (tags: nothing changes). Returns whether it was added. Throws std::invalid_argument for a
    // destroyed entity.
    template <class T>
    bool AddComponent(Entity e, T value = T{}) {
        const int id = ComponentTypeId<T>();
        Record& r = Live(e);
        if (r.archetype->Has(id)) {
            if constexpr (!std::is_empty_v<T>)
                *static_cast<T*>(r.archetype->ColumnOf(id)->At(r.row)) = std::move(value);
            return false;
        }
        Move(e, r, WithAdded(r.archetype, id), id, std::is_empty_v<T> ? nullptr : &value);
        return true;
    }
    template <class T>
    bool RemoveComponent(Entity e) {
        return RemoveComponentRaw(e, ComponentTypeId<T>());
    }
    // The component of a live entity; throws std::invalid_argument when it is missing.
    template <class T>
    T& GetComponentData(Entity e) {
        static_assert(!std::is_empty_v<T>, "tags hold no data");
        T* p = TryGetComponent<T>(e);
        if (!p)
            throw std::invalid_argument("the entity has no component " +
                                        ComponentInfo(ComponentTypeId<T>()).name);
        return *p;
    }
    template <class T>
    T* TryGetComponent(Entity e) {
        return static_cast<T*>(GetRaw(e, ComponentTypeId<T>()));
    }
    template <class T>
    void SetComponentData(Entity e, T value) {
        GetComponentData<T>(e) = std::move(value);
    }

    // Type-erased forms (the command buffer's): the value is moved from.
    void AddComponentRaw(Entity e, int typeId, void* value);
    bool RemoveComponentRaw(Entity e, int typeId);
    void* GetRaw(Entity e, int typeId);

    // A query owned by the manager (valid for its life); equal descriptions share one query.
    EntityQuery& CreateQuery(const QueryDesc& desc);

    const std::vector<std::unique_ptr<Archetype>>& archetypes() const { return archetypes_; }
    // The archetype holding a live entity and its row there.
    std::pair<Archetype*, size_t> Location(Entity e) const {
        const Record* r = Find(e);
        return r ? std::pair{r->archetype, static_cast<size_t>(r->row)} : std::pair{nullptr, size_t(0)};
    }

private:
    struct Record {
        Archetype* archetype = nullptr;
        uint32_t row = 0;
        int32_t version = 1;
    };
    const Record* Find(Entity e) const {
        if (e.index < 0 || static_cast<size_t>(e.index) >= records_.size()) return nullptr;
        const Record& r = records_[static_cast<size_t>(e.index)];
        return r.archetype && r.version == e.version ? &r : nullptr;
    }
    Record& Live(Entity e);
    Archetype* GetArchetype(ComponentMask mask);
    Archetype* WithAdded(Archetype* from, int typeId);
    Archetype* WithRemoved(Archetype* from, int typeId);
    void Move(Entity e, Record& r, Archetype* to, int addedType, void* addedValue);

    std::vector<Record> records_;
    std::vector<int32_t> free_;
    size_t live_ = 0;
    std::vector<std::unique_ptr<Archetype>> archetypes_;
    std::unordered_map<ComponentMask, Archetype*> byMask_;
    std::vector<std::unique_ptr<EntityQuery>> queries_;
    Archetype* empty_ = nullptr;
};

}  // namespace Engine::Entities
