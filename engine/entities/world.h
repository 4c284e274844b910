#pragma once
// World: an entity manager, its systems and the end-of-simulation command-buffer system. Update
// runs the systems in creation order, then plays back every command buffer created from the
// end-of-simulation system during the step. A system's exception is logged and ends only its
// own update.
//
// The default world belongs to the current runtime: made on first use, updated once per frame at
// the runtime's Simulation stage with the frame's delta time, and gone with the runtime.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/entities/command_buffer.h"
#include "engine/entities/entity_manager.h"
#include "engine/entities/entity_query.h"

namespace Engine::Entities {

class World;

class SystemBase {
public:
    virtual ~SystemBase() = default;
    virtual void OnCreate() {}
    virtual void OnUpdate() = 0;

    World& world() const { return *world_; }
    EntityManager& entityManager() const;
    float deltaTime() const;
    bool enabled = true;

private:
    friend class World;
    World* world_ = nullptr;
};

class EntityCommandBufferSystem : public SystemBase {
public:
    // A buffer played back at this system's next update (buffers are reused).
    EntityCommandBuffer& CreateCommandBuffer();
    void OnUpdate() override;

private:
    std::vector<std::unique_ptr<EntityCommandBuffer>> buffers_;
    size_t used_ = 0;
};

class EndSimulationEntityCommandBufferSystem final : public EntityCommandBufferSystem {};

class World {
public:
    explicit World(std::string name = "World");
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current runtime's default world (throws std::logic_error without a runtime).
    static World& DefaultGameObjectInjectionWorld();
    // The same, as a handle that reads as expired once the runtime is gone.
    static std::weak_ptr<World> DefaultWorldHandle();

    const std::string& name() const { return name_; }
    EntityManager& entityManager() { return manager_; }
    EndSimulationEntityCommandBufferSystem& endSimulation() { return *endSimulation_; }

    template <class T>
    T& GetOrCreateSystem() {
        if (T* existing = GetExistingSystem<T>()) return *existing;
        auto system = std::make_unique<T>();
        T& ref = *system;
        system->world_ = this;
        byType_[typeid(T)] = system.get();
        systems_.push_back(std::move(system));
        ref.OnCreate();
        return ref;
    }
    template <class T>
    T* GetExistingSystem() const {
        auto it = byType_.find(typeid(T));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void Update(float deltaTime);
    float deltaTime() const { return deltaTime_; }
    // Parallel passes use oneTBB when true; false runs them sequentially in the same order.
    bool parallelPasses = true;

private:
    std::string name_;
    EntityManager manager_;
    std::vector<std::unique_ptr<SystemBase>> systems_;
    std::unordered_map<std::type_index, SystemBase*> byType_;
    std::unique_ptr<EndSimulationEntityCommandBufferSystem> endSimulation_;
    float deltaTime_ = 0;
};

}  // namespace Engine::Entities
