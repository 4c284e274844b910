/*
 * Runs script event handlers and coroutine routines from the engine's frame callbacks. The
 * constructor loads a Lua chunk that defines the globals Frame and Routine and returns five
 * functions, which the C++ methods keep and call. Handlers and the routine list live in Lua; this
 * side holds only the function references, until Stop releases them.
 */
#include "engine/script/frame_driver.h"

#include "engine/script/lua_vm.h"

namespace Engine::Script {
namespace {

// fire and stepRoutines loop over a snapshot, so handlers and routines may add or remove entries
// meanwhile. fire runs each handler even after a failure, then raises the first error. step sets
// the wake frame before resuming, so a plain yield continues on the next pass, while WaitFrames
// and WaitSeconds overwrite it. A routine resumed at frame 7 that calls WaitFrames(3) wakes at
// frame 10, three passes later. At clock 2.0 with dt 0.2, WaitSeconds(0.5) also takes three
// passes, as 2.6 is the first clock past 2.5.
constexpr const char* kDriverSource = R"lua(
local traceback, unpack, select = debug.traceback, unpack, select
local create, resume, status, yield, running = coroutine.create, coroutine.resume, coroutine.status, coroutine.yield, coroutine.running

local Event = {}
Event.__index = Event
function Event:Add(fn)
  if type(fn) ~= "function" then error("bad argument #1 to 'Add' (function expected, got " .. type(fn) .. ")", 2) end
  for i = 1, #self do if rawequal(self[i], fn) then return false end end
  self[#self + 1] = fn
  return true
end
function Event:Remove(fn)
  for i = 1, #self do if rawequal(self[i], fn) then table.remove(self, i) return true end end
  return false
end
function Event:Contains(fn)
  for i = 1, #self do if rawequal(self[i], fn) then return true end end
  return false
end

local function fire(event, ...)
  local snapshot, failures = { unpack(event) }, nil
  for i = 1, #snapshot do
    local ok, err = xpcall(snapshot[i], traceback, ...)
    if not ok then failures = failures or err end
  end
  if failures then error(failures, 0) end
end

local Frame = { Update = setmetatable({}, Event), LateUpdate = setmetatable({}, Event), FixedUpdate = setmetatable({}, Event) }

local routines, byThread = {}, setmetatable({}, { __mode = "k" })
local frame, clock = 0, 0  -- advanced after each routine step
local Routine = {}

local function step(r, ...)
  r.wakeFrame, r.wakeTime = frame + 1, nil
  local ok, err = resume(r.co, ...)
  if not ok then
    r.dead = true
    return traceback(r.co, tostring(err))
  end
  if status(r.co) == "dead" then r.dead = true end
end

function Routine.Start(fn, ...)
  if type(fn) ~= "function" then error("bad argument #1 to 'Start' (function expected, got " .. type(fn) .. ")", 2) end
  local r = { co = create(fn) }
  byThread[r.co] = r
  routines[#routines + 1] = r
  local err = step(r, ...)
  if err then error(err, 0) end
  return r
end

function Routine.Stop(r)
  if type(r) == "table" then r.dead = true end
end

local function current(name)
  local r = byThread[running() or false]
  if not r then error("Routine." .. name .. " called outside a routine", 3) end
  return r
end

function Routine.WaitFrames(n)
  current("WaitFrames").wakeFrame = frame + math.max(1, tonumber(n) or 1)
  return yield()
end

function Routine.WaitSeconds(s)
  local r = current("WaitSeconds")
  r.wakeFrame, r.wakeTime = frame + 1, clock + (tonumber(s) or 0)
  return yield()
end

local function stepRoutines(dt)
  local failure
  local snapshot = { unpack(routines) }
  for i = 1, #snapshot do
    local r = snapshot[i]
    if not r.dead and frame >= r.wakeFrame and (r.wakeTime == nil or clock >= r.wakeTime) then
      failure = failure or step(r)
    end
  end
  local live = {}
  for i = 1, #routines do if not routines[i].dead then live[#live + 1] = routines[i] end end
  routines = live
  frame, clock = frame + 1, clock + (tonumber(dt) or 0)
  if failure then error(failure, 0) end
end

Frame.__fire = fire
_G.Frame, _G.Routine = Frame, Routine
return function(dt) fire(Frame.Update, dt) end,
       function(dt) fire(Frame.LateUpdate, dt) end,
       function(dt) fire(Frame.FixedUpdate, dt) end,
       stepRoutines,
       function() return #routines end
)lua";

}  // namespace

ScriptFrameDriver::ScriptFrameDriver(LuaVM& vm, int gcStepKilobytes) : vm_(&vm), gcStep_(gcStepKilobytes) {
    LuaResults r = vm.DoString(kDriverSource, "=frame_driver");
    // Takes result i as a LuaFunction and leaves the stack level unchanged. The indices below must
    // match the order of the chunk's return statement.
    auto asFunction = [&](size_t i) {
        lua_State* L = vm.State();
        r[i].Push(L);
        LuaFunction f = LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        return f;
    };
    update_ = asFunction(0);
    lateUpdate_ = asFunction(1);
    fixedUpdate_ = asFunction(2);
    stepRoutines_ = asFunction(3);
    routineCount_ = asFunction(4);
}

void ScriptFrameDriver::OnUpdate(float deltaTime) {
    if (!update_.Valid()) return;
    // Routines run even when an Update handler failed.
    try {
        update_.Call(deltaTime);
    } catch (...) {
        // If this pass throws as well, its exception replaces the one from the Update handlers.
        stepRoutines_.Call(deltaTime);
        throw;
    }
    stepRoutines_.Call(deltaTime);
}

void ScriptFrameDriver::OnLateUpdate(float deltaTime) {
    if (!lateUpdate_.Valid()) return;
    // A destructor does the collection step, so it also runs when a handler throws. IsOpen is
    // asked then because a handler may have closed the VM.
    struct GcStep {
        LuaVM* vm;
        int kb;
        ~GcStep() {
            if (vm->IsOpen()) vm->StepGC(kb);
        }
    } gc{vm_, gcStep_};
    lateUpdate_.Call(deltaTime);
}

void ScriptFrameDriver::OnFixedUpdate(float fixedDeltaTime) { fixedUpdate_.Call(fixedDeltaTime); }

// After this, the Valid() tests make OnUpdate and OnLateUpdate return early, the latter without a
// collection step.
void ScriptFrameDriver::Stop() {
    update_.Release();
    lateUpdate_.Release();
    fixedUpdate_.Release();
    stepRoutines_.Release();
    routineCount_.Release();
}

// Routines that have ended or been stopped still count until the next pass clears them from the
// list.
int ScriptFrameDriver::RoutineCount() const { return routineCount_.Valid() ? routineCount_.Invoke<int>() : 0; }

}  // namespace Engine::Script
