// Calls every member of every script class of the application with each wrong kind of argument:
// each call must either succeed or raise a Lua error (run under the sanitizers, a crash or an
// undefined behaviour fails the build's test run).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifecycle.h"
#include "engine/script/context.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/object_box.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune {
namespace {

using Engine::ScriptHolding;
using Engine::ScriptMemberKind;
using Engine::Script::ClassData;

// Members left out, each for a reason: they quit the application, block, or do real I/O (files
// under the data folders, network, sockets).
const std::set<std::string> kSkipped = {
    "Engine.Application.Quit",                              // quits
    "Kestrune.Network.Http.KesHttp.Get",                    // network
    "Kestrune.Network.Http.KesHttp.Save",                   // network, files
    "Kestrune.Network.Http.KesHttp.SyncGet",                // blocks on the network
    "Kestrune.Network.KesConnect.Connect",                  // sockets
    "Kestrune.IO.LuaFileStream.New",                        // opens files
    "Kestrune.IO.LuaBinaryWriter.New",                      // a string argument creates a file
    "Kestrune.Resource.KesResource.DeletLocalFile",         // files
    "Kestrune.Resource.KesResource.DeletPersistentFile",    // files
    "Kestrune.Resource.KesResource.DeleteResourceList",     // files
    "Kestrune.Resource.KesResource.ReadLocalFile",          // files
    "Kestrune.Resource.KesResource.ReadLocalText",          // files
    "Kestrune.Resource.KesResource.ReadPersistentFile",     // files
    "Kestrune.Resource.KesResource.ReadPersistentText",     // files
    "Kestrune.Resource.KesResource.WriteLocalFile",         // files
    "Kestrune.Resource.KesResource.WriteLocalText",         // files
    "Kestrune.Resource.KesResource.WritePersistentFile",    // files
    "Kestrune.Resource.KesResource.WritePersistentText",    // files
    "Kestrune.Resource.KesResource.ResourcePatch",          // network, files
    "Kestrune.Resource.KesResource.VersionCheck",           // network
    "Kestrune.Resource.KesResource.VersionCheckNoDoPatch",  // network
};

// Instances of classes without a default constructor, made as scripts make them.
const std::map<std::string, const char*> kMade = {
    {"Kestrune.Network.ByteBuffer",
     "return Kestrune.Network.ByteBuffer.New(Kestrune.Network.TextEncoding.UTF8)"},
    {"Engine.Tween", "return Engine.Tween.To(function() return 0 end, function() end, 1, 1)"},
    {"Kestrune.Resource.ResourceInfo", "return Kestrune.Resource.ResourceInfo.New('sweep')"},
    {"Kestrune.IO.TextEncoding", "return LuaHelper.GetEncoding(65001)"},
    {"Kestrune.IO.LuaBinaryReader",
     "return Kestrune.IO.LuaBinaryReader.New(Kestrune.IO.LuaMemoryStream.New())"},
    {"Kestrune.IO.LuaBinaryWriter",
     "return Kestrune.IO.LuaBinaryWriter.New(Kestrune.IO.LuaMemoryStream.New())"},
    {"Kestrune.Network.KesConnect", "return Kestrune.Network.KesConnect.New()"},
};

// The wrong kinds of argument.
enum class Bad { Nil, Boolean, String, Huge, NaN, Table, Destroyed };
// The sweep loops run over this list, so a new kind needs an entry here as well as a case in
// PushBad.
constexpr Bad kBads[] = {Bad::Nil, Bad::Boolean, Bad::String,   Bad::Huge,
                         Bad::NaN, Bad::Table,   Bad::Destroyed};

// Overloads share one name in Lua, so they are merged into one entry and called together.
struct Member {
    ScriptMemberKind kind;
    int arity = 0;  // the largest of its overloads; -1 when one takes the rest
};

// Sweep takes one class at a time and keeps its table, metatable, __index and instance in fixed
// slots of the Lua stack; CallWithBads pushes copies above them and Call runs the function
// protected. Failures are collected and not raised at once, so one run reports them for all
// classes.
class ArgumentSweepTest : public ::testing::Test, protected Testing::AppVM {
protected:
    void SetUp() override {
        L = vm.State();
        templates = &runtime.scenes().CreateScene("Templates");  // never loaded: nothing wakes
        Engine::GameObject* gone = Engine::GameObject::Create("gone", templates);
        // The global has to be set while the object is alive. Destroying it afterwards leaves
        // scripts a handle to a dead object, which is the Destroyed kind.
        vm.SetGlobal("gone", gone);
        Engine::DestroyImmediate(gone);
        // Property access goes through these two functions so that an error raised by a getter or
        // setter happens inside lua_pcall. Calling lua_getfield or lua_setfield straight from C++
        // would raise it unprotected.
        vm.DoString("function SweepGet(o, k) return o[k] end function SweepSet(o, k, v) o[k] = v end");
    }

    // Exactly one value is pushed for each kind; the argument counts given to lua_pcall depend on
    // it.
    void PushBad(Bad bad) {
        switch (bad) {
            case Bad::Nil:
                lua_pushnil(L);
                break;
            case Bad::Boolean:
                lua_pushboolean(L, 1);
                break;
            case Bad::String:
                // Lua turns numeric strings into numbers by itself, so the text must not look like
                // one.
                lua_pushstring(L, "str");
                break;
            case Bad::Huge:
                // Finite, but far beyond any integer type, so an unchecked cast to an integer
                // would be undefined behaviour.
                lua_pushnumber(L, 1e300);
                break;
            case Bad::NaN:
                // NaN fails each ordered comparison, so it slips through range checks that only
                // look for values too small or too large.
                lua_pushnumber(L, std::nan(""));
                break;
            case Bad::Table:
                lua_newtable(L);
                break;
            case Bad::Destroyed:
                lua_getglobal(L, "gone");
                break;
        }
    }

    // Pushes an instance of the class, or returns false when there is none to make.
    bool PushInstance(const ClassData& cls) {
        const Engine::TypeInfo& t = *cls.info;
        // The table of Lua chunks comes before the makers of the type. An entry that yields
        // nothing is reported as a failure, while a class with no maker at all is passed over
        // quietly.
        if (auto it = kMade.find(cls.scriptName); it != kMade.end()) {
            Engine::Script::LuaResults made = vm.DoString(it->second);
            if (made.empty() || !made[0].Valid()) {
                ADD_FAILURE() << cls.scriptName << ": no instance";
                return false;
            }
            made[0].Push(L);
            return true;
        }
        try {
            if (cls.holding == ScriptHolding::EngineRef) {
                Engine::Object* made = nullptr;
                if (t.type == typeid(Engine::GameObject)) {
                    made = Engine::GameObject::Create("sweep", templates);
                } else if (t.type == typeid(Engine::Transform)) {
                    // A transform comes with its game object, so one is made just to take its
                    // transform.
                    made = Engine::GameObject::Create("sweep", templates)->transform();
                } else if (const Engine::TypeInfo* component = types.Of<Engine::Component>();
                           component && t.IsA(*component)) {
                    // Without a maker the component cannot be created by itself, and its methods
                    // are then called with wrong instances only.
                    if (!t.makeObject) return false;
                    made = Engine::GameObject::Create("sweep", templates)->AddComponent(t);
                } else if (t.makeObject) {
                    // The script handle does not own an engine object, so the runtime adopts it
                    // and keeps it alive.
                    made = runtime.lifecycle().Adopt(t.makeObject());
                }
                if (made == nullptr) return false;
                Engine::Script::PushEngineObject(L, made);
                return true;
            }
            if (!t.makeShared) return false;
            // A shared_ptr<void> still remembers how to delete the real type. The Shared case
            // hands this ownership to Lua; the Value case passes only a raw pointer, and the local
            // owner is gone on return, so pushValue must not keep that pointer.
            std::shared_ptr<void> made = t.makeShared();
            if (cls.holding == ScriptHolding::Shared)
                Engine::Script::PushHeldShared(L, &cls, std::move(made));
            else if (cls.holding == ScriptHolding::Value && t.script.pushValue)
                t.script.pushValue(L, made.get());
            else
                return false;
            return true;
        } catch (const std::exception& e) {
            // An exception from a constructor fails the test but does not end it, so the remaining
            // classes are still swept.
            ADD_FAILURE() << cls.scriptName << ": cannot make an instance: " << e.what();
            return false;
        }
    }

    // Calls the function below `nargs` arguments; a Lua error must be a message.
    void Call(const std::string& what, int nargs) {
        ++calls;
        // The function and its arguments are popped in either case. Success leaves nothing and an
        // error leaves one value, popped below, so the stack ends where it was before they were
        // pushed.
        const int status = lua_pcall(L, nargs, 0, 0);
        if (status != 0) {
            // A plain runtime error with a text is the accepted way to refuse an argument. Any
            // other status, or an error value that is not a string, is noted as a failure.
            if (status != LUA_ERRRUN || lua_type(L, -1) != LUA_TSTRING)
                failures.push_back(what + ": status " + std::to_string(status) + ", " + luaL_typename(L, -1));
            lua_pop(L, 1);
        }
    }

    // Each wrong kind as every argument, with as many arguments as the member takes and one more.
    void CallWithBads(const std::string& what, int fn, int self, int arity) {
        // Arity 3 gives the counts 3 and 4. Arity 0 gives only 1, since both values are 1 and the
        // set merges them. A member that takes the rest is tried with 1 and 2.
        std::set<int> counts = arity < 0 ? std::set<int>{1, 2} : std::set<int>{std::max(arity, 1), arity + 1};
        for (Bad bad : kBads) {
            for (int n : counts) {
                // Both fn and self must be absolute stack positions, because each push would shift
                // relative ones. Position 0 is never valid in Lua, so a self of 0 stands for a
                // call without one.
                lua_pushvalue(L, fn);
                if (self) lua_pushvalue(L, self);
                for (int i = 0; i < n; ++i) PushBad(bad);
                Call(what, n + (self ? 1 : 0));
            }
            if (self) {  // a wrong instance
                lua_pushvalue(L, fn);
                PushBad(bad);
                // For arity 2 this makes three values of the same wrong kind, self included. An
                // arity of -1 leaves self alone.
                for (int i = 0; i < std::max(arity, 0); ++i) PushBad(bad);
                Call(what + " (self)", 1 + std::max(arity, 0));
            }
        }
    }

    void Sweep(const ClassData& cls) {
        const int base = lua_gettop(L);
        vm.GetTable(cls.scriptName).Push(L);
        const int table = lua_gettop(L);
        // A 0 means the slot is missing; the cases below test for it before using it.
        int meta = 0, index = 0, instance = 0;
        // Without a metatable no instance is made, and only the members in the class table can be
        // reached.
        if (cls.metatable != LUA_NOREF) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
            meta = lua_gettop(L);
            lua_getfield(L, meta, "__index");
            index = lua_gettop(L);
            if (PushInstance(cls)) instance = lua_gettop(L);
        }
        std::map<std::string, Member> members;
        for (const Engine::ScriptMember& m : cls.members) {
            auto [it, added] = members.emplace(m.name, Member{m.kind, m.arity});
            // The widest overload wins: arities 1 and 3 give 3. Once a -1 is stored it stays,
            // since the second condition needs a stored arity of at least 0.
            if (!added && (m.arity < 0 || (it->second.arity >= 0 && m.arity > it->second.arity)))
                it->second.arity = m.arity;
        }
        for (const auto& [name, m] : members) {
            const std::string what = cls.scriptName + "." + name;
            if (kSkipped.count(what)) continue;
            switch (m.kind) {
                case ScriptMemberKind::Method:
                    if (!index) break;
                    // __index may be a plain table of methods or a function that looks them up.
                    // The function is called unprotected, so it must not raise an error for the
                    // nil it gets as self.
                    if (lua_istable(L, index)) {
                        lua_getfield(L, index, name.c_str());
                    } else {
                        lua_pushvalue(L, index);
                        lua_pushnil(L);
                        lua_pushstring(L, name.c_str());
                        lua_call(L, 2, 1);  // methods are found without looking at self
                    }
                    if (lua_isfunction(L, -1)) {
                        if (!instance) PushBad(Bad::Destroyed);  // without an instance: only wrong ones
                        const int self = instance ? instance : lua_gettop(L);
                        // Without an instance a dead handle lies above the function: with the
                        // function at 6 and the handle at 7, self is 7 and fn is 7 - 1 = 6. With
                        // an instance the function itself is on top.
                        CallWithBads(what, lua_gettop(L) - (instance ? 0 : 1), self, m.arity);
                    }
                    break;
                case ScriptMemberKind::StaticMethod:
                case ScriptMemberKind::Constructor:
                    lua_getfield(L, table, name.c_str());
                    CallWithBads(what, lua_gettop(L), 0, m.arity);
                    break;
                case ScriptMemberKind::Operator:
                    if (!meta) break;
                    lua_getfield(L, meta, name.c_str());
                    // Self is 0 here, so each operand of the operator is a wrong value.
                    CallWithBads(what, lua_gettop(L), 0, m.arity);
                    break;
                case ScriptMemberKind::Property:
                case ScriptMemberKind::StaticProperty: {
                    // Instance properties need an object, while static ones are read and written
                    // on the class table itself.
                    const int owner = m.kind == ScriptMemberKind::Property ? instance : table;
                    if (!owner) break;
                    lua_getglobal(L, "SweepGet");
                    lua_pushvalue(L, owner);
                    lua_pushstring(L, name.c_str());
                    Call(what + " (get)", 2);
                    // Read-only properties are written to as well; their refusal is an ordinary
                    // error and so passes.
                    for (Bad bad : kBads) {
                        lua_getglobal(L, "SweepSet");
                        lua_pushvalue(L, owner);
                        lua_pushstring(L, name.c_str());
                        PushBad(bad);
                        Call(what + " (set)", 3);
                    }
                    break;
                }
            }
            // Cuts the stack back to the highest slot in use, so the next member finds the same
            // positions. The instance is reused for the whole class, in the name order of the map,
            // so later members meet whatever state earlier calls left in it.
            lua_settop(L, instance ? instance : (index ? index : table));
        }
        lua_settop(L, base);
        ++classes;
    }

    lua_State* L = nullptr;
    Engine::Scene* templates = nullptr;
    std::vector<std::string> failures;
    size_t calls = 0, classes = 0;
};

TEST_F(ArgumentSweepTest, EveryMemberTakesEveryWrongArgumentWithoutCrashing) {
    const Engine::Script::Context& ctx = *Engine::Script::Context::Of(L);
    // The loop runs over its own list of pointers, so a change to ctx.owned during the calls
    // cannot invalidate it. The classes themselves stay owned by the context.
    std::vector<const ClassData*> all;
    for (const auto& cls : ctx.owned) all.push_back(cls.get());
    for (const ClassData* cls : all) {
        SCOPED_TRACE(cls->scriptName);
        Sweep(*cls);
    }
    // Some effects of the calls, such as a delayed Destroy, only happen in a frame, so a few
    // frames run before the result is judged.
    EXPECT_NO_THROW(runtime.RunFrames(3));
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // These lower bounds catch a sweep that passes only because it found hardly any classes or
    // made hardly any calls.
    EXPECT_GT(classes, 100u);
    EXPECT_GT(calls, 10000u);
}

}  // namespace
}  // namespace Kestrune
