/*
 * Steps a world: enabled systems run in creation order and may take command buffers from the
 * end-of-simulation system, which plays them back last. Systems reach the entity manager and delta
 * time through their world pointer. The default world is owned by a closure in the runtime's
 * hooks, and a weak pointer here only finds it again.
 */
#include "engine/entities/world.h"

#include <exception>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Engine::Entities {
namespace {
std::weak_ptr<World> g_default;
}

EntityManager& SystemBase::entityManager() const {
    return world_->entityManager();
}

float SystemBase::deltaTime() const {
    return world_->deltaTime();
}

EntityCommandBuffer& EntityCommandBufferSystem::CreateCommandBuffer() {
    // Growing the list moves only the pointers, so references handed out earlier stay valid.
    if (used_ == buffers_.size()) buffers_.push_back(std::make_unique<EntityCommandBuffer>());
    return *buffers_[used_++];
}

void EntityCommandBufferSystem::OnUpdate() {
    // Buffers created during playback are played in the same update, after the earlier ones.
    for (size_t i = 0; i < used_; ++i) buffers_[i]->Playback(entityManager());
    used_ = 0;
}

World::World(std::string name)
    : name_(std::move(name)), endSimulation_(std::make_unique<EndSimulationEntityCommandBufferSystem>()) {
    // Registered by type but kept out of systems_, so lookups find it while Update can run it
    // after all the others.
    endSimulation_->world_ = this;
    byType_[typeid(EndSimulationEntityCommandBufferSystem)] = endSimulation_.get();
}

World::~World() = default;

void World::Update(float deltaTime) {
    deltaTime_ = deltaTime;
    // Indexed because a system may create another while updating; the new one is appended and
    // still runs in this step.
    for (size_t i = 0; i < systems_.size(); ++i) {
        SystemBase& s = *systems_[i];
        if (!s.enabled) continue;
        try {
            s.OnUpdate();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    try {
        endSimulation_->OnUpdate();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

World& World::DefaultGameObjectInjectionWorld() {
    if (std::shared_ptr<World> live = g_default.lock()) return *live;
    Runtime& runtime = Runtime::Current();
    auto world = std::make_shared<World>("Default World");
    // The runtime's hook owns the world, so it ends with the runtime.
    runtime.hooks().Add(FrameStage::Simulation,
                        [world] { world->Update(static_cast<float>(Time::deltaTime())); });
    g_default = world;
    return *world;
}

std::weak_ptr<World> World::DefaultWorldHandle() {
    DefaultGameObjectInjectionWorld();
    return g_default;
}

}  // namespace Engine::Entities
