// Binding layer against the raw Lua C API, each pair in the same process. "allocs/call" counts
// the C++ heap allocations per timed call.
#include <benchmark/benchmark.h>

#include "bench/network/alloc_counter.h"
#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/call.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_math.h"

namespace {

using namespace Engine;
using namespace Engine::Script;

struct Adder {
    double total = 0;
    double Add(double x) { return total += x; }
};

// `before` must be read after the setup and directly ahead of the loop. `per` is the number of
// calls in one iteration: 1000 allocations over 500 iterations of 1000 calls give 0.002.
void AllocationsPer(benchmark::State& state, long before, const char* name, double per = 1) {
    state.counters[name] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                              (static_cast<double>(state.iterations()) * per));
}

// C++ -> Lua per-frame call.
void BM_CallCachedReference(benchmark::State& state) {
    LuaVM vm;
    vm.DoString("n = 0 function Update() n = n + 1 end");
    // The function is looked up once here, so the loop times the call and not the search for the
    // global.
    LuaFunction update = vm.GetFunction("Update");
    const long before = g_allocations.load();
    for (auto _ : state) update.Call();
    AllocationsPer(state, before, "allocs/call");
}
BENCHMARK(BM_CallCachedReference);

// The same calls made while the host keeps the traceback handler resident (its per-frame calls).
void BM_CallCachedReferenceResident(benchmark::State& state) {
    LuaVM vm;
    vm.DoString("n = 0 function Update() n = n + 1 end");
    LuaFunction update = vm.GetFunction("Update");
    // Declared after the VM, so it is destroyed while the Lua state still exists.
    ResidentHandler resident(vm.State());
    const long before = g_allocations.load();
    for (auto _ : state) update.Call();
    AllocationsPer(state, before, "allocs/call");
}
BENCHMARK(BM_CallCachedReferenceResident);

void BM_CallRawPcall(benchmark::State& state) {
    LuaVM vm;
    vm.DoString("n = 0 function Update() n = n + 1 end");
    lua_State* L = vm.State();
    lua_getglobal(L, "Update");
    // luaL_ref pops the function and returns an integer key; the registry entry keeps the function
    // alive and lets the loop fetch it without a string lookup.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        // With no results requested, success leaves nothing on the stack and failure leaves one
        // error value. Popping that one keeps the stack level across iterations.
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    }
}
BENCHMARK(BM_CallRawPcall);

// The same with a traceback message handler, as every protected call of the binding layer has.
void BM_CallRawPcallWithHandler(benchmark::State& state) {
    LuaVM vm;
    vm.DoString("n = 0 function Update() n = n + 1 end");
    lua_State* L = vm.State();
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    // Takes traceback off the stack, leaving the debug table for the pop that follows.
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    lua_getglobal(L, "Update");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        // The function is at -1 and takes no arguments, so the handler below it is at -2. On
        // failure the error value is popped here, and the next line removes the handler on both
        // paths.
        if (lua_pcall(L, 0, 0, -2) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
}
BENCHMARK(BM_CallRawPcallWithHandler);

// The handler kept on the stack for every call: what is left is lua_pcall with an error function.
void BM_CallRawPcallResidentHandler(benchmark::State& state) {
    LuaVM vm;
    vm.DoString("n = 0 function Update() n = n + 1 end");
    lua_State* L = vm.State();
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    // Drops the debug table from under traceback, so one value stays on the stack for the whole
    // loop.
    lua_remove(L, -2);
    // An absolute index keeps pointing at the handler while functions are pushed above it.
    const int handler = lua_gettop(L);
    lua_getglobal(L, "Update");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        if (lua_pcall(L, 0, 0, handler) != 0) lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
BENCHMARK(BM_CallRawPcallResidentHandler);

// Lua -> C++ method call: 1000 calls of a:Add(1) per iteration.
constexpr const char* kLoop = "return function(a) for i = 1, 1000 do a:Add(1) end end";

// The type is registered and its method bound before the VM receives the registry, and only then
// is an object of that type set as a global.
void BM_BoundMethod(benchmark::State& state) {
    TypeRegistry types;
    types.Register<Adder>("Adder");
    Bind<Adder>(types).Method("Add", &Adder::Add).Table("");
    LuaVM vm;
    vm.RegisterTypes(types);
    vm.SetGlobal("a", std::make_shared<Adder>());
    // The chunk text returns a function, so it is wrapped in a function that is called at once,
    // and `loop` becomes the inner one. The object is passed as an argument, so the 1000 calls use
    // a local instead of a global lookup.
    vm.DoString(std::string("loop = (function() ") + kLoop + " end)()");
    LuaFunction loop = vm.GetFunction("loop");
    LuaRef a = vm.GetGlobal("a");
    const long before = g_allocations.load();
    for (auto _ : state) loop.Call(a);
    AllocationsPer(state, before, "allocs/call", 1000);
}
BENCHMARK(BM_BoundMethod);

// For a:Add(1) the object is argument 1 and the number argument 2. Both checks raise a Lua error
// on a wrong type, and the return value is the number of results pushed.
int RawAdd(lua_State* L) {
    auto* adder = static_cast<Adder*>(luaL_checkudata(L, 1, "RawAdder"));
    lua_pushnumber(L, adder->Add(luaL_checknumber(L, 2)));
    return 1;
}

void BM_HandWrittenCFunction(benchmark::State& state) {
    LuaVM vm;
    lua_State* L = vm.State();
    // The object is built in memory owned by Lua. Adder needs no destructor, so the metatable has
    // no __gc entry.
    new (lua_newuserdata(L, sizeof(Adder))) Adder();
    luaL_newmetatable(L, "RawAdder");
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    // Stores the method table as __index and pops it; the next two calls pop the metatable and the
    // userdata, leaving the stack empty.
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "a");
    vm.DoString(std::string("loop = (function() ") + kLoop + " end)()");
    LuaFunction loop = vm.GetFunction("loop");
    LuaRef a = vm.GetGlobal("a");
    for (auto _ : state) loop.Call(a);
}
BENCHMARK(BM_HandWrittenCFunction);

// Marshalling a Vector3 into Lua and back out.
void BM_MarshalVector3(benchmark::State& state) {
    TypeRegistry types;
    RegisterScriptMathTypes(types);
    LuaVM vm;
    vm.RegisterTypes(types);
    lua_State* L = vm.State();
    Vector3 v(1, 2, 3);
    for (auto _ : state) {
        Push(L, v);
        // The value read back is the one pushed next time, so each round trip depends on the
        // previous one. It has to be read before the pop.
        v = Get<Vector3>(L, -1);
        lua_pop(L, 1);
        benchmark::DoNotOptimize(v);
    }
    // Runs after the loop, so this full collection is not timed.
    lua_gc(L, LUA_GCCOLLECT, 0);
}
BENCHMARK(BM_MarshalVector3);

void BM_RawVector3(benchmark::State& state) {
    LuaVM vm;
    lua_State* L = vm.State();
    luaL_newmetatable(L, "RawVector3");
    // Only the stack copy is dropped; the registry keeps the metatable under its name for the
    // lookups in the loop.
    lua_pop(L, 1);
    Vector3 v(1, 2, 3);
    for (auto _ : state) {
        *static_cast<Vector3*>(lua_newuserdata(L, sizeof(Vector3))) = v;
        luaL_getmetatable(L, "RawVector3");
        lua_setmetatable(L, -2);
        v = *static_cast<Vector3*>(luaL_checkudata(L, -1, "RawVector3"));
        lua_pop(L, 1);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_RawVector3);

void BM_MarshalString32(benchmark::State& state) {
    LuaVM vm;
    lua_State* L = vm.State();
    // 32 characters exceed the inline buffer of common std::string implementations, so building a
    // copy needs heap memory.
    std::string s(32, 'k');
    for (auto _ : state) {
        Push(L, s);
        s = Get<std::string>(L, -1);
        lua_pop(L, 1);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_MarshalString32);

void BM_RawString32(benchmark::State& state) {
    LuaVM vm;
    lua_State* L = vm.State();
    std::string s(32, 'k');
    for (auto _ : state) {
        lua_pushlstring(L, s.data(), s.size());
        size_t n = 0;
        const char* p = lua_tolstring(L, -1, &n);
        // The copy is made before the pop, because Lua guarantees the pointer only while the
        // string is still on the stack. Using the length keeps embedded zero bytes.
        s = std::string(p, n);
        lua_pop(L, 1);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_RawString32);

}  // namespace

BENCHMARK_MAIN();
