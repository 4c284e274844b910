#pragma once
// The binding layer's per-frame driver. Scripts see:
//   Frame.Update / Frame.LateUpdate / Frame.FixedUpdate: events with :Add(fn) (false when fn was
//     added before, by raw equality), :Remove(fn), :Contains(fn); handlers get the delta time.
//   Routine.Start(fn, ...) -> handle: runs fn as a routine up to its first wait;
//     Routine.WaitFrames(n), Routine.WaitSeconds(s), coroutine.yield() (= one frame) inside it;
//     Routine.Stop(handle).
// The host calls OnUpdate (events, then routines), OnLateUpdate (events, then a GC step) and
// OnFixedUpdate. A failing handler or routine does not stop the others; the first failure is
// thrown as ScriptError after all ran.
#include "engine/script/lua_ref.h"

namespace Engine::Script {

class LuaVM;

class ScriptFrameDriver {
public:
    // gcStepKilobytes: the size of the collector step after each frame (0 = one basic step).
    explicit ScriptFrameDriver(LuaVM& vm, int gcStepKilobytes = 0);

    void OnUpdate(float deltaTime);
    void OnLateUpdate(float deltaTime);
    void OnFixedUpdate(float fixedDeltaTime);

    // Releases the script side; later calls do nothing.
    void Stop();

    int RoutineCount() const;

private:
    LuaVM* vm_;
    int gcStep_;
    LuaFunction update_, lateUpdate_, fixedUpdate_, stepRoutines_, routineCount_;
};

}  // namespace Engine::Script
