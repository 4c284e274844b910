/*
 * Turns characters about the vertical axis in two stages: a parallel step that changes only
 * numbers, then passes that give the new yaw to map icons, listeners and transforms. The
 * StartRotating tag keeps an entity in both stages until its yaw reaches the target. NowRotation
 * is the yaw that counts; the transform is written from it and not read back.
 * InitRotationComponent must have added the data before a turn can be stepped.
 */
#include <cmath>
#include <exception>

#include "engine/math/quaternion.h"
#include "kestrune/characters/minimap/map_manager.h"
#include "kestrune/characters/movement/movement_systems.h"
#include "kestrune/core/log/log_manager.h"

namespace Kestrune::ECS {

using namespace Engine::Entities;

void RotatingSystem::OnCreate() {
    query_ = &entityManager().CreateQuery(
        QueryDesc().All<TargetRotation, RotationSpeed, ECS::StartRotating, NowRotation, DeltaRotation>());
}

void RotatingSystem::OnUpdate() {
    const float dt = deltaTime();
    query_->ForEachParallel<TargetRotation, RotationSpeed, NowRotation, DeltaRotation>(
        [dt](const TargetRotation& target, const RotationSpeed& speed, NowRotation& now,
             DeltaRotation& delta) {
            // Capped at the remaining angle, so a turn never overshoots. From 350 to 370 at speed
            // 1200 and dt 0.01, the steps are 12 and then 8. Angles are not wrapped, so the caller
            // picks the way round by its choice of target.
            const float step = std::fmin(speed.Value * dt, std::fabs(target.Value - now.Value));
            if (target.Value > now.Value) {
                now.Value += step;
                delta.Value = step;
            } else {
                now.Value -= step;
                delta.Value = -step;
            }
        },
        world().parallelPasses);
}

// The yaw starts at 0 whatever the transform holds. Each entity gets its own listener set behind a
// shared pointer, which lets the listener pass keep it alive during callbacks.
void RotatingSystem::InitRotationComponent(Entity e, Engine::Transform* transform) {
    EntityManager& m = entityManager();
    m.AddComponent(e, TransformComponent{transform});
    m.AddComponent(e, RotationListenerComponent{std::make_shared<RotationListenerSet>()});
    m.AddComponent(e, TargetRotation{});
    m.AddComponent(e, NowRotation{});
    m.AddComponent(e, DeltaRotation{});
    m.AddComponent(e, RotationSpeed{});
    m.AddComponent(e, RotationDirection{});
}

// Takes effect immediately and gives a turn already running the new target and speed, unlike
// StartRotatingECB.
void RotatingSystem::StartRotating(Entity e, float target, float speed, RotDirDefine dir) {
    EntityManager& m = entityManager();
    if (!m.Exists(e)) return;
    m.AddComponent(e, ECS::StartRotating{});
    m.AddComponent(e, TargetRotation{target});
    m.AddComponent(e, RotationSpeed{speed});
    m.AddComponent(e, RotationDirection{dir});
}

void RotatingSystem::StartRotatingECB(Entity e, float target, float speed) {
    // A running turn is left alone, so a caller may ask every frame. The changes are queued
    // because this is called from inside a query loop; stepping therefore begins after the buffer
    // has been played back.
    if (entityManager().HasComponent<ECS::StartRotating>(e)) return;
    EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
    ecb.AddComponent(e, ECS::StartRotating{});
    ecb.SetComponent(e, TargetRotation{target});
    ecb.SetComponent(e, RotationSpeed{speed});
    ecb.SetComponent(e, RotationDirection{RotDirDefine::MinDegree});
}

void RotatingApplySystem::OnCreate() {
    EntityManager& m = entityManager();
    icon_ = &m.CreateQuery(QueryDesc().All<NowRotation, MapIconInfo, ECS::StartRotating>());
    listeners_ =
        &m.CreateQuery(QueryDesc().All<NowRotation, ECS::StartRotating, RotationListenerComponent>());
    transform_ = &m.CreateQuery(
        QueryDesc().All<TargetRotation, NowRotation, ECS::StartRotating, TransformComponent>());
    stop_ = &m.CreateQuery(
        QueryDesc().All<TargetRotation, NowRotation, StopRotateImmediately, TransformComponent>());
}

void RotatingApplySystem::OnUpdate() {
    EntityManager& m = entityManager();
    icon_->ForEach<NowRotation, MapIconInfo>([](Entity, const NowRotation& now, const MapIconInfo& icon) {
        // A negative index means there is no icon to turn.
        if (icon.index >= 0 && icon.isRotate) MapManager::FollowIconRotation(icon.index, now.Value);
    });

    // Every listener is called on its own: one that throws is logged and the others still run.
    listeners_->ForEachSafe([&](Entity e) {
        // Copying the pointer keeps the set alive even if a listener destroys the entity or
        // replaces the component. The yaw is also read up front, so all listeners get the same
        // value.
        std::shared_ptr<RotationListenerSet> set = m.GetComponentData<RotationListenerComponent>(e).Value;
        if (!set) return;
        const float yaw = m.GetComponentData<NowRotation>(e).Value;
        // Uses an index and asks for the size each time, because a listener that adds another may
        // reallocate the vector and break iterators. The added one is then called in this same
        // pass.
        for (size_t i = 0; i < set->size(); ++i) {
            const std::shared_ptr<const RotationListener> listener = (*set)[i];
            if (!listener || !listener->call) continue;
            try {
                listener->call(yaw);
            } catch (const std::exception& ex) {
                Log::LogManager::Logger(Log::ELogLevel::Error, "Character", ex.what());
            } catch (...) {
                Log::LogManager::Logger(Log::ELogLevel::Error, "Character", "Unknown exception");
            }
        }
    });

    if (!transform_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        transform_->ForEach<TargetRotation, NowRotation, TransformComponent>(
            [&](Entity e, const TargetRotation& target, const NowRotation& now, const TransformComponent& t) {
                if (Engine::Transform* transform = t.Value.Get())
                    transform->SetLocalRotation(Engine::Quaternion::Euler(0, now.Value, 0));
                // Tested after the transform is written, so the final yaw is applied before the
                // tag goes. This also happens when the transform is gone, so such an entity does
                // not turn forever.
                if (std::fabs(target.Value - now.Value) < 0.001f) ecb.RemoveComponent<ECS::StartRotating>(e);
            });
    }
    if (!stop_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        // Runs last, so the step made this frame has already been applied. The yaw stays where it
        // is and the old target is left in place, without effect until a new turn starts.
        stop_->ForEach<TargetRotation>([&](Entity e, const TargetRotation&) {
            ecb.RemoveComponent<StopRotateImmediately>(e);
            ecb.RemoveComponent<ECS::StartRotating>(e);
        });
    }
}

}  // namespace Kestrune::ECS
