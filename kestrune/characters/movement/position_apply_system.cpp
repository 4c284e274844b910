/*
 * Carries the movement components over to the engine objects: animator parameters, mover calls and
 * turn requests. The passes run in a fixed order, because the path and input passes settle
 * InputMove before the animator pass tests it for rest. Start tags added by PositionMoveSystem
 * choose which passes an entity takes part in, and a forced move suspends the path and animator
 * passes. Tag removals go through the end-of-simulation buffer, so an entity keeps its tags until
 * the frame's passes are over.
 */
#include "engine/core/game_object.h"
#include "kestrune/characters/movement/animator_hashes.h"
#include "kestrune/characters/movement/movement_systems.h"
#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "kestrune/core/algorithm/kes_math.h"

namespace Kestrune::ECS {

using namespace Engine::Entities;
using Engine::Vector3;

namespace {

// Gives null both when the entity has no such component and when its reference holds no object, so
// callers need one check only.
Engine::Animator* LiveAnimator(EntityManager& m, Entity e) {
    const AnimatorComponent* a = m.TryGetComponent<AnimatorComponent>(e);
    return a ? a->Value.Get() : nullptr;
}
Navigation::NavigationMover* LiveMover(EntityManager& m, Entity e) {
    const NavigationMoverComponent* c = m.TryGetComponent<NavigationMoverComponent>(e);
    return c ? c->Value.Get() : nullptr;
}

}  // namespace

void PositionApplySystem::OnCreate() {
    EntityManager& m = entityManager();
    path_ =
        &m.CreateQuery(QueryDesc()
                           .All<StartPositionMoving, NavigationMoverComponent, PositionMoving, InputMove>()
                           .None<StartForceMoving>());
    // Unlike the path and animator queries, this one does not exclude forced moves, so the input
    // flag stays current while one runs.
    input_ = &m.CreateQuery(QueryDesc().All<StartInputMoving, PositionMoving, InputMove>());
    animator_ = &m.CreateQuery(QueryDesc()
                                   .Any<StartPositionMoving, StartInputMoving>()
                                   .None<StartForceMoving>()
                                   .All<InBattle, RootMotionKey, AnimatorComponent, NavigationMoverComponent,
                                        InputMove, ForwardSpeed>());
    forced_ = &m.CreateQuery(QueryDesc().All<NavigationMoverComponent, StartForceMoving>());
    stop_ =
        &m.CreateQuery(QueryDesc().All<StopMoveImmediately, AnimatorComponent, NavigationMoverComponent>());
    // Created here already, so that the lookup in OnUpdate finds it instead of creating a system
    // in the middle of an update.
    world().GetOrCreateSystem<RotatingSystem>();
}

void PositionApplySystem::OnUpdate() {
    EntityManager& m = entityManager();
    const float dt = deltaTime();
    const CharacterAnimatorHashes& hash = CharacterAnimatorHashes::Get();
    RotatingSystem& rotating = world().GetOrCreateSystem<RotatingSystem>();

    // 1. Path pass: the direction to the current node, the facing turn and the last-node flag.
    if (!path_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        path_->ForEachSafe([&](Entity e) {
            Navigation::NavigationMover* mover = LiveMover(m, e);
            if (!mover) return;
            // Cleared before the mover is asked, so the direction stays zero when there is no
            // current node.
            m.GetComponentData<PositionMoving>(e).MoveDirection = Vector3::zero;
            Vector3 d;
            bool last = false;
            const bool has = mover->GetCurrentDirection(d, last);  // may reach the scripts
            // The call above may have destroyed the entity or changed its components, so existence
            // is tested again and the pointers are fetched only now; ones taken earlier could
            // dangle.
            if (!m.Exists(e)) return;
            PositionMoving* moving = m.TryGetComponent<PositionMoving>(e);
            InputMove* input = m.TryGetComponent<InputMove>(e);
            if (!moving || !input) return;
            if (has) {
                input->Value = true;
                moving->MoveDirection = d;
                const NowRotation* now = m.TryGetComponent<NowRotation>(e);
                // RotatingSystem steps along plain numbers without wrapping, so the choice among
                // equal angles matters: from yaw 350, a target of 370 turns by 20 degrees, while
                // 10 would turn back by 340. Only x and z count, so slopes do not affect the
                // facing.
                const float facing =
                    KesMath::NearestRotation(now ? now->Value : 0, KesMath::DirectionToRotation(d.x, d.z));
                // Does nothing while a turn is still running, so a changed direction is taken up
                // after that turn ends. At 1200 degrees per second a half turn takes 0.15 seconds.
                rotating.StartRotatingECB(e, facing, kPathTurnSpeed);
            } else {
                input->Value = false;
            }
            ecb.SetComponent(e, IsLastNode{last});
        });
    }

    // 2. Input pass.
    input_->ForEachParallel<PositionMoving, InputMove>(
        [](const PositionMoving& moving, InputMove& input) {
            // Compares the squared length, so directions shorter than about 0.032 count as no
            // input.
            input.Value = moving.MoveDirection.sqrMagnitude() > 0.001f;
        },
        world().parallelPasses);

    // 3. Animator pass: the eased speed and the input flag to the animator; the rest condition.
    if (!animator_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        animator_->ForEachSafe<InBattle, RootMotionKey, InputMove, ForwardSpeed>(
            [&](Entity e, const InBattle& battle, const RootMotionKey& key, InputMove& input,
                ForwardSpeed& speed) {
                Engine::Animator* animator = LiveAnimator(m, e);
                // Leaves before the rest test too: an inactive character keeps its start tags and
                // its IsDirty flag, which holds the eased speed where it is until the object is
                // active again.
                if (!animator || !animator->gameObject()->activeInHierarchy()) return;
                if (animator->hasController()) {
                    if (input.LastValue != input.Value) {
                        animator->SetBool(hash.InputDetected, input.Value);
                        // Reads the value back rather than assuming it was taken; if the animator
                        // still holds the old one, the two flags differ and the next frame tries
                        // again.
                        input.LastValue = animator->GetBool(hash.InputDetected);
                    }
                    // Delta is the size of the last easing step, so a steady speed causes no
                    // further animator writes.
                    if (speed.Delta > 0.001f)
                        animator->SetFloat(hash.ForwardSpeed,
                                           KesRootMotion::GetThreshold(key.Value, speed.Value, battle.Value));
                    // Hands the speed back to PositionMoveSystem, which skips the entity until
                    // this flag is cleared.
                    speed.IsDirty = false;
                }
                // Both conditions are needed: a move that has just begun also has a speed near 0,
                // but its input flag is already true. The leftover speed below 0.2 stays in the
                // component, and only the animator gets an exact 0.
                if (speed.Value < _decelerationThreshold && !input.Value) {
                    ecb.RemoveComponent<StartPositionMoving>(e);
                    ecb.RemoveComponent<StartInputMoving>(e);
                    animator->SetFloat(hash.ForwardSpeed, 0);
                    if (Navigation::NavigationMover* mover = LiveMover(m, e))
                        mover->CallOnPathMoveDoneForPositionSystem();
                }
            });
    }

    // 4. Forced-move pass: straight along the velocity, off the path (which resumes afterwards).
    if (!forced_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        forced_->ForEachSafe([&](Entity e) {
            Navigation::NavigationMover* mover = LiveMover(m, e);
            StartForceMoving& force = m.GetComponentData<StartForceMoving>(e);
            // Shortens the final step so the distance does not depend on the frame time. With
            // MoveTime 0.5, 0.48 already spent and dt 0.03, the step is 0.02 and the tag goes in
            // the same frame. Landing exactly on MoveTime keeps the tag for one more frame with a
            // zero step.
            const float step =
                dt + force.HasMovedTime > force.MoveTime ? force.MoveTime - force.HasMovedTime : dt;
            const Vector3 delta = force.ForceMoveDirection * step;
            // The time is advanced and the tag removal queued before the mover is called, since
            // scripts reached from there could invalidate the reference.
            force.HasMovedTime += dt;
            if (force.HasMovedTime > force.MoveTime) ecb.RemoveComponent<StartForceMoving>(e);
            if (mover) mover->DoFreeMove(delta);  // may reach the scripts
        });
    }

    // 5. Stop pass.
    if (!stop_->IsEmpty()) {
        EntityCommandBuffer& ecb = world().endSimulation().CreateCommandBuffer();
        stop_->ForEachSafe<PositionMoving>([&](Entity e, const PositionMoving& moving) {
            // Only the direction is cleared; the move speed is carried over.
            ecb.SetComponent(e, PositionMoving{Vector3::zero, moving.MoveSpeed});
            ecb.RemoveComponent<StopMoveImmediately>(e);
            ecb.SetComponent(e, ForwardSpeed{0, 0, false});
            // LastValue goes to false together with the animator's own flag, so the next move sees
            // a difference and raises InputDetected again.
            ecb.SetComponent(e, InputMove{false, false});
            if (Engine::Animator* animator = LiveAnimator(m, e)) {
                animator->SetBool(hash.InputDetected, false);
                animator->SetFloat(hash.ForwardSpeed, 0);
            }
            if (Navigation::NavigationMover* mover = LiveMover(m, e))
                mover->CallOnPathMoveDoneForPositionSystem();
        });
    }
}

// Does the work of the stop pass directly on the components. PositionMoveSystem calls it before
// writing the new move's data, which the resets here would otherwise wipe out.
void PositionApplySystem::FinishPendingStop(EntityManager& m, Entity e) {
    const CharacterAnimatorHashes& hash = CharacterAnimatorHashes::Get();
    if (PositionMoving* moving = m.TryGetComponent<PositionMoving>(e)) moving->MoveDirection = Vector3::zero;
    if (ForwardSpeed* speed = m.TryGetComponent<ForwardSpeed>(e)) *speed = {0, 0, false};
    if (InputMove* input = m.TryGetComponent<InputMove>(e)) *input = {false, false};
    if (Engine::Animator* animator = LiveAnimator(m, e)) {
        animator->SetBool(hash.InputDetected, false);
        animator->SetFloat(hash.ForwardSpeed, 0);
    }
    // The stopped move still reports its end, but the mover keeps the path of the new move.
    if (Navigation::NavigationMover* mover = LiveMover(m, e)) mover->isMoveToNodeDone = true;
    // Removed at once, not through the buffer: the stop pass would otherwise still find the tag
    // this frame and cancel the new move.
    m.RemoveComponent<StopMoveImmediately>(e);
}

}  // namespace Kestrune::ECS
