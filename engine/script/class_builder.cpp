/*
 * Builds what scripts see of the registered types: a class table under each dotted script name
 * and, for types whose instances live in boxes, a metatable. BuildClassTables runs BuildAll in a
 * protected call; that enters the classes in the Context, collects their members into overload
 * sets and wraps those in closures. The closures hold plain pointers to OverloadSet, ScriptMember
 * and ClassData, so these must stay at their addresses for as long as scripts can reach the
 * closures. When a script calls a member through Dispatch, an overload is chosen by argument count
 * and type, and argument errors get the member's name added.
 */
#include "engine/script/class_builder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/script/bind.h"
#include "engine/script/call.h"
#include "engine/script/field_members.h"
#include "engine/script/object_box.h"
#include "engine/script/script_error.h"
#include "engine/script/stack.h"

namespace Engine::Script {

// The address is the mark, not the value: ToBox compares it with slot 1 of a userdata's metatable.
const char kBoxTag = 0;

namespace {

// Returns index and newindex functions over (methods, getters, setters, class name).
constexpr const char* kAccessorFactory = R"lua(
local methods, getters, setters, cname = ...
local function index(self, key)
  local m = methods[key]
  if m ~= nil then return m end
  local g = getters[key]
  if g ~= nil then return g(self) end
  return nil
end
local function newindex(self, key, value)
  local s = setters[key]
  if s ~= nil then return s(self, value) end
  if getters[key] ~= nil then
    error("property '" .. tostring(key) .. "' of " .. cname .. " is read-only", 2)
  end
  error(cname .. " has no writable member '" .. tostring(key) .. "'", 2)
end
return index, newindex
)lua";

// Lists the types of the arguments from `first` up for the overload error, such as "number,
// Vector3"; boxes show their script name instead of "userdata".
std::string ArgTypes(lua_State* L, int first) {
    std::string out;
    for (int i = first; i <= lua_gettop(L); ++i) {
        if (!out.empty()) out += ", ";
        Box* box = ToBox(L, i);
        out += box ? box->cls->scriptName : luaL_typename(L, i);
    }
    return out;
}

bool Fits(const ScriptMember& m, lua_State* L, int first) { return !m.accepts || m.accepts(L, first); }

int Choose(lua_State* L, const OverloadSet* set) {
    // A lone member is called without a Fits test, so its own call reports a wrong argument more
    // exactly than the overload error could.
    if (set->members.size() == 1) {
        if (lua_gettop(L) > set->maxTop) ThrowArgError(L, set->maxTop + 1, "no value");  // extra arguments
        return set->members[0]->call(L);
    }
    // The receiver is not counted: a method has firstArg 2, so top 4 means 4 - 2 + 1 = 3
    // arguments.
    int nargs = lua_gettop(L) - set->firstArg + 1;
    for (const ScriptMember* m : set->members)
        if (m->arity == nargs && Fits(*m, L, set->firstArg)) return m->call(L);
    // Second pass, for members with a negative arity and those that want more arguments than were
    // given. It must follow the exact matches, or a longer overload listed earlier could take a
    // call that fits another one exactly.
    for (const ScriptMember* m : set->members)
        if ((m->arity < 0 || m->arity > nargs) && Fits(*m, L, set->firstArg)) return m->call(L);
    throw ArgError(fmt::format("no overload of '{}' takes ({})", set->name, ArgTypes(L, set->firstArg)));
}

// Bad arguments name the member: "bad argument #2 to 'Vector3.__add' (Vector3 expected, got number)".
std::string NamedArgMessage(const OverloadSet& set, const ArgError& error) {
    if (const auto* self = dynamic_cast<const SelfError*>(&error)) return self->For(set.name);
    std::string message = error.what();
    // Messages of another form pass through unchanged; the name goes in before the first " (".
    if (message.rfind("bad argument #", 0) == 0)
        if (auto at = message.find(" ("); at != std::string::npos)
            message.insert(at, " to '" + set.name + "'");
    return message;
}

int Dispatch(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        return Choose(L, set);
    } catch (const ArgError& e) {
        // Thrown as a new ArgError with the name in it; the Guarded wrapper around Dispatch then
        // raises it as a Lua error.
        throw ArgError(NamedArgMessage(*set, e));
    }
}

int Getter(lua_State* L) { return static_cast<const ScriptMember*>(lua_touserdata(L, lua_upvalueindex(1)))->get(L); }

// A wrong value names the property: "bad value for 'Engine.Camera.depth' (number expected, got string)".
int Setter(lua_State* L) {
    const auto* m = static_cast<const ScriptMember*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        // Called as s(self, value) by the newindex function, so self is argument 1 and the value
        // is argument 2.
        return m->set(L);
    } catch (const SelfError&) {
        // Caught ahead of ArgError, which would match it too: here the receiver is wrong and not
        // the value, so the message stays as it is.
        throw;
    } catch (const ArgError& e) {
        constexpr std::string_view kValueArg = "bad argument #2 (";
        std::string_view message = e.what();
        if (message.rfind(kValueArg, 0) != 0) throw;
        const auto* cls = static_cast<const ClassData*>(lua_touserdata(L, lua_upvalueindex(2)));
        // The prefix ends with the opening bracket, so "bad argument #2 (number expected, got
        // string)" leaves "number expected, got string)". The format supplies the opening bracket
        // again and the closing one comes from the old message.
        throw ArgError(fmt::format("bad value for '{}.{}' ({}", cls->scriptName, m->name,
                                   message.substr(kValueArg.size())));
    }
}

int CollectBox(lua_State* L) {
    if (Box* box = ToBox(L, 1)) box->destroy(box);
    return 0;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    // Two separate boxes are equal when their identities match; a value that is not a box makes
    // the result false.
    lua_pushboolean(L, a && b && a->identity(a) == b->identity(b));
    return 1;
}

int BoxToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (box == nullptr) return 0;
    void* p = box->get(box);
    if (p == nullptr) lua_pushfstring(L, "%s (destroyed)", box->cls->scriptName.c_str());
    else lua_pushfstring(L, "%s: %p", box->cls->scriptName.c_str(), p);
    return 1;
}

int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    Box* box = ToBox(L, 1);
    // A box counts as null once its get returns null, that is, when its object is destroyed. Other
    // non-nil values, such as false or 0, are not null.
    lua_pushboolean(L, box != nullptr && box->get(box) == nullptr);
    return 1;
}

// Pushes the table at the dotted path from the globals, creating missing parts.
void PushPath(lua_State* L, const std::string& path) {
    // For "Engine.Camera" the stack holds the globals, then Engine, then Camera: each step removes
    // the parent, so exactly one value is left. An empty path leaves the globals table itself.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start < path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_getfield(L, -1, part.c_str());
        // A value that is not a table is replaced by a new table under that name.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

// Sorts the members of one class by use while it is being built. The pointers are borrowed from
// the ClassData, which outlives this struct.
struct Members {
    std::map<std::string, OverloadSet*> methods, statics, operators;
    OverloadSet* ctors = nullptr;
    std::map<std::string, const ScriptMember*> getters, setters, staticGetters, staticSetters;
};

OverloadSet* AddTo(ClassData& cls, std::map<std::string, OverloadSet*>& sets, const ScriptMember& m, int firstArg) {
    OverloadSet*& set = sets[m.name];
    if (set == nullptr) {
        // Held by unique_ptr, so the address given to closures stays the same when cls.sets grows.
        cls.sets.push_back(std::make_unique<OverloadSet>());
        set = cls.sets.back().get();
        set->name = cls.scriptName + "." + m.name;
        set->firstArg = firstArg;
    }
    set->members.push_back(&m);
    // A lone member refuses extra arguments; Lua passes operators' operands as it likes (__unm twice).
    const ScriptMember& only = *set->members.front();
    const bool fixed = set->members.size() == 1 && only.arity >= 0 && only.kind != ScriptMemberKind::Operator;
    // Worked out again on each addition. A lone method with firstArg 2 and arity 2 gets 2 + 2 - 1
    // = 3, so a fourth stack value is refused; a second overload lifts the limit to INT_MAX.
    set->maxTop = fixed ? set->firstArg + only.arity - 1 : INT_MAX;
    return set;
}

// Members of the class and its bases, the class's own first (they win ties in overloads), then
// the registered fields whose names no member took.
Members Collect(const Context& ctx, ClassData& cls) {
    Members out;
    bool own = true;
    for (const TypeInfo* t = cls.info; t; t = t->base, own = false) {
        for (const ScriptMember& src : t->script.members) {
            // Constructors are not inherited: a base's would create the base and not this class.
            if (src.kind == ScriptMemberKind::Constructor && !own) continue;
            // The maps and overload sets keep the address of this copy, so cls.members must be a
            // container that does not move its elements as it grows.
            const ScriptMember& m = cls.members.emplace_back(src);
            switch (m.kind) {
                // Methods count their arguments from 2 because self is at 1; statics, operators
                // and constructors count from 1.
                case ScriptMemberKind::Method: AddTo(cls, out.methods, m, 2); break;
                case ScriptMemberKind::StaticMethod: AddTo(cls, out.statics, m, 1); break;
                case ScriptMemberKind::Operator: AddTo(cls, out.operators, m, 1); break;
                case ScriptMemberKind::Constructor: {
                    std::map<std::string, OverloadSet*> one;
                    // AddTo finds sets by name, so the set gathered so far is entered as "New" for
                    // a further constructor of that name to join.
                    if (out.ctors) one["New"] = out.ctors;
                    out.ctors = AddTo(cls, one, m, 1);
                    break;
                }
                case ScriptMemberKind::Property:
                    // The first one found wins, so a derived class hides its base's property.
                    // Getter and setter are checked apart and may therefore come from different
                    // classes.
                    if (m.get && !out.getters.count(m.name)) out.getters[m.name] = &m;
                    if (m.set && !out.setters.count(m.name)) out.setters[m.name] = &m;
                    break;
                case ScriptMemberKind::StaticProperty:
                    if (m.get && !out.staticGetters.count(m.name)) out.staticGetters[m.name] = &m;
                    if (m.set && !out.staticSetters.count(m.name)) out.staticSetters[m.name] = &m;
                    break;
            }
        }
    }
    // Other holdings get no instance metatable, so fields could not be reached through them.
    if (cls.holding != ScriptHolding::EngineRef && cls.holding != ScriptHolding::Shared &&
        cls.holding != ScriptHolding::Value)
        return out;
    for (const auto& [field, declaring] : cls.info->AllFields()) {
        const std::string& name = field->name;
        if (!field->scriptVisible || !field->value || !field->address) continue;
        // One taken name is enough to drop the whole field: a property with just a getter is not
        // made writable by a field of the same name.
        if (out.methods.count(name) || out.getters.count(name) || out.setters.count(name)) continue;
        if (!HasScriptForm(ctx, *field->value)) continue;
        const ScriptMember& m = cls.members.emplace_back(FieldMember(*field, *declaring));
        out.getters[name] = &m;
        out.setters[name] = &m;
    }
    return out;
}

// A name with one overload whose callable is still its own is called directly.
void PushSet(lua_State* L, OverloadSet* set) {
    const ScriptMember* only = set->members.size() == 1 ? set->members.front() : nullptr;
    if (only && only->direct && only->directTarget) set->direct = only->directTarget(only->call);
    // Upvalue 1 is the set, which is where Dispatch looks for it.
    lua_pushlightuserdata(L, set);
    lua_pushcclosure(L, set->direct ? only->direct : Guarded<Dispatch>, 1);
}

void PushAccessors(lua_State* L, const ClassData& cls,
                   const std::map<std::string, const ScriptMember*>& members, lua_CFunction fn) {
    lua_newtable(L);
    for (const auto& [name, m] : members) {
        // Upvalue 1 is the member, read by Getter and Setter; upvalue 2 is the class, which Setter
        // needs for its error message.
        lua_pushlightuserdata(L, const_cast<ScriptMember*>(m));
        lua_pushlightuserdata(L, const_cast<ClassData*>(&cls));
        lua_pushcclosure(L, fn, 2);
        lua_setfield(L, -2, name.c_str());
    }
}

// Sets __index/__newindex of the table at -1 from a methods table at `methods`.
void SetAccessors(lua_State* L, int methods, const std::map<std::string, const ScriptMember*>& getters,
                  const std::map<std::string, const ScriptMember*>& setters, const ClassData& cls) {
    // Taken before anything is pushed, as the fields are set through this index later. `methods`
    // must be an absolute index for the same reason.
    int meta = lua_gettop(L);
    if (luaL_loadbuffer(L, kAccessorFactory, std::strlen(kAccessorFactory), "=accessors") != 0)
        throw std::runtime_error(lua_tostring(L, -1));
    // The four values must come in the order in which the factory names them: methods, getters,
    // setters, class name.
    lua_pushvalue(L, methods);
    PushAccessors(L, cls, getters, Guarded<Getter>);
    PushAccessors(L, cls, setters, Guarded<Setter>);
    lua_pushstring(L, cls.scriptName.c_str());
    lua_call(L, 4, 2);
    // The factory returns index and then newindex, so newindex is on top and is stored first.
    lua_setfield(L, meta, "__newindex");
    lua_setfield(L, meta, "__index");
}

void BuildInstanceMetatable(lua_State* L, ClassData& cls, const Members& m) {
    lua_newtable(L);
    int meta = lua_gettop(L);
    const std::string key = "kes.box:" + cls.scriptName;
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    // The first class with a given script name takes the registry key. A later one of the same
    // name still gets its metatable, but its boxKey and those of its methods stay unset.
    const bool keyTaken = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!keyTaken) {
        cls.boxKey = key;
        lua_pushvalue(L, meta);
        lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
        // The sets point into cls.boxKey, so that string must not change from here on.
        for (const auto& [name, set] : m.methods) set->boxKey = cls.boxKey.c_str();
    }
    // Slot 1 marks the metatable as one of ours for ToBox; slot 2 leads to the class.
    lua_pushlightuserdata(L, const_cast<char*>(&kBoxTag));
    lua_rawseti(L, meta, 1);
    lua_pushlightuserdata(L, &cls);
    lua_rawseti(L, meta, 2);
    lua_pushstring(L, cls.scriptName.c_str());
    lua_setfield(L, meta, "__name");
    // A trivial value has nothing to destroy, so its boxes are left without a __gc.
    if (!cls.info->script.trivialValue) {
        lua_pushcfunction(L, CollectBox);
        lua_setfield(L, meta, "__gc");
    }
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, meta, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, meta, "__tostring");
    // Set after the defaults above, so a class's own __eq or __tostring replaces BoxEq or
    // BoxToString.
    for (const auto& [name, set] : m.operators) {
        PushSet(L, set);
        lua_setfield(L, meta, name.c_str());
    }
    lua_newtable(L);
    int methods = lua_gettop(L);
    for (const auto& [name, set] : m.methods) {
        PushSet(L, set);
        lua_setfield(L, methods, name.c_str());
    }
    // SetAccessors works on the table at the top of the stack, and the methods table now lies
    // above meta.
    lua_pushvalue(L, meta);
    SetAccessors(L, methods, m.getters, m.setters, cls);
    // With a table as __index Lua looks the key up itself and calls no function. A missing key
    // still gives nil, as before.
    if (m.getters.empty()) {  // faster lookups: no getter needs self
        lua_pushvalue(L, methods);
        lua_setfield(L, meta, "__index");
    }
    lua_pop(L, 2);  // copy of meta, methods
    // luaL_ref pops the metatable, which leaves the stack as it was on entry.
    cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

void BuildClassTable(lua_State* L, ClassData& cls, const Members& m) {
    const ScriptClass& s = cls.info->script;
    PushPath(L, cls.scriptName);
    int table = lua_gettop(L);
    // An enum's table holds just its names and numbers; it gets no metatable, constructor or
    // accessors.
    if (cls.holding == ScriptHolding::Enum) {
        for (const auto& [name, value] : s.enumValues) {
            lua_pushnumber(L, static_cast<lua_Number>(value));
            lua_setfield(L, table, name.c_str());
        }
        lua_pop(L, 1);
        return;
    }
    for (const auto& [name, set] : m.statics) {
        PushSet(L, set);
        lua_setfield(L, table, name.c_str());
    }
    if (m.ctors) {
        PushSet(L, m.ctors);
        lua_setfield(L, table, "New");
    }
    // Statics and New are raw fields, so Lua finds them without this metatable. It serves static
    // properties, and it makes assigning an unknown name an error.
    lua_newtable(L);  // metatable of the class table
    lua_newtable(L);  // no methods beyond the raw fields
    int methods = lua_gettop(L);
    lua_pushvalue(L, -2);
    SetAccessors(L, methods, m.staticGetters, m.staticSetters, cls);
    lua_pop(L, 2);
    lua_setmetatable(L, table);
    lua_pop(L, 1);
}

// The type's own holding, else the one a base passes on to its derived types.
ScriptHolding HoldingOf(const TypeInfo& t) {
    if (t.script.holding != ScriptHolding::None) return t.script.holding;
    // The nearest base with derivedVisible decides, even when further bases have it too.
    for (const TypeInfo* b = t.base; b; b = b->base)
        if (b->script.derivedVisible) return b->script.holding;
    return ScriptHolding::None;
}

std::string ScriptNameOf(const TypeInfo& t) {
    std::string table = t.script.table;
    if (t.script.holding == ScriptHolding::None)  // seen through a base: the table of its full name
        if (auto dot = t.fullName.rfind('.'); dot != std::string::npos) table = t.fullName.substr(0, dot);
    return table.empty() ? t.name : table + "." + t.name;
}

int BuildAll(lua_State* L) {
    auto& ctx = *static_cast<Context*>(lua_touserdata(L, 1));
    auto& registry = *static_cast<const TypeRegistry*>(lua_touserdata(L, 2));
    std::vector<ClassData*> built;
    const std::vector<TypeInfo*> types = registry.Types();
    for (const TypeInfo* t : types) {
        // Types that scripts can't see are entered too: ScriptTypeName takes their full names from
        // here, and the loop over objects below needs them.
        ctx.types.emplace(t->type, t);
        ScriptHolding holding = HoldingOf(*t);
        // Types that already have a class are passed over, so a further run builds only the new
        // ones.
        if (holding == ScriptHolding::None || ctx.Find(t->type)) continue;
        auto cls = std::make_unique<ClassData>();
        cls->info = t;
        cls->holding = holding;
        cls->scriptName = ScriptNameOf(*t);
        ctx.classes[t->type] = cls.get();
        built.push_back(cls.get());
        // Ownership moves to the Context last; the raw pointers stored just before stay valid
        // because the object itself doesn't move.
        ctx.owned.push_back(std::move(cls));
    }
    // Gives each object type the class of its nearest ancestor that has one, starting with itself.
    // It needs the finished class list, since a base may be registered after its derived type.
    for (const auto& [type, info] : ctx.types) {
        if (!info->isObject) continue;
        for (const TypeInfo* b = info; b; b = b->base) {
            if (ClassData* cls = ctx.Find(b->type)) {
                ctx.objectClasses[type] = cls;
                break;
            }
        }
    }
    // Members are collected only after every class is entered, because Collect passes the Context
    // to HasScriptForm to judge field types.
    for (ClassData* cls : built) {
        Members m = Collect(ctx, *cls);
        ScriptHolding h = cls->holding;
        if (h == ScriptHolding::EngineRef || h == ScriptHolding::Shared || h == ScriptHolding::Value)
            BuildInstanceMetatable(L, *cls, m);
        BuildClassTable(L, *cls, m);
    }
    return 0;
}

}  // namespace

int PushMemberError(lua_State* L, const OverloadSet& set, const std::exception& error) {
    std::string message;
    // Argument errors get the member's name, and a ScriptError gives its message without the
    // traceback. Returning -1 with the text on top follows the same convention as GuardedInvoke.
    if (const auto* arg = dynamic_cast<const ArgError*>(&error))
        message = NamedArgMessage(set, *arg);
    else if (const auto* script = dynamic_cast<const ScriptError*>(&error))
        message = script->Message();
    else
        message = error.what();
    lua_pushlstring(L, message.data(), message.size());
    return -1;
}

Box* ToBox(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    // lua_touserdata accepts light userdata too, and the type test rules that out.
    // lua_getmetatable pushes nothing when it fails, so this return leaves the stack even.
    if (p == nullptr || lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    // A raw read, so no metamethod of a foreign metatable can run.
    lua_rawgeti(L, -1, 1);
    bool ours = lua_touserdata(L, -1) == &kBoxTag;
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(p) : nullptr;
}

namespace {
std::string Demangled(const char* name) {
    int status = 0;
    // The result is allocated with malloc and must be freed here, after the copy. On failure it is
    // null, the raw name is used, and free does nothing.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    return out;
}
}  // namespace

void ThrowUnregistered(const char* typeName) {
    throw std::runtime_error(fmt::format("type {} is not registered for scripts", Demangled(typeName)));
}

void ThrowBadSelf(lua_State* L, const TypeInfo& target, const Box* box) {
    if (box == nullptr)
        throw SelfError(target.name, std::string("a ") + luaL_typename(L, 1) + " value",
                        " (use ':' to call methods)");
    // Tested before the class mismatch, so a destroyed object of a wrong class is reported as
    // destroyed.
    if (box->get(const_cast<Box*>(box)) == nullptr)
        throw ArgError("attempt to use a destroyed " + box->cls->scriptName);
    throw SelfError(target.name, "a " + box->cls->scriptName, "");
}

bool IsDeclaredEnumValue(lua_State* L, std::type_index type, int64_t value) {
    const Context* ctx = Context::Of(L);
    const ClassData* cls = ctx ? ctx->Find(type) : nullptr;
    // Without a class or listed values there is nothing to check against, so any value passes.
    if (cls == nullptr || cls->info->script.enumValues.empty()) return true;
    for (const auto& [name, v] : cls->info->script.enumValues)
        if (v == value) return true;
    return false;
}

std::string ScriptTypeName(lua_State* L, std::type_index type) {
    // Tries the script name first, then the registered full name, and last the demangled C++ name,
    // which also serves when L has no Context.
    if (const Context* ctx = Context::Of(L)) {
        if (const ClassData* cls = ctx->Find(type)) return cls->scriptName;
        if (auto it = ctx->types.find(type); it != ctx->types.end()) return it->second->fullName;
    }
    return Demangled(type.name());
}

void BuildClassTables(lua_State* L, Context& ctx, const TypeRegistry& registry) {
    // Protected: the Lua API calls below may raise.
    lua_pushcfunction(L, Guarded<BuildAll>);
    lua_pushlightuserdata(L, &ctx);
    lua_pushlightuserdata(L, const_cast<TypeRegistry*>(&registry));
    // A failure in BuildAll leaves here as a ScriptError, so the generation below does not
    // advance.
    ProtectedCall(L, 2, 0);
    ctx.generation = Context::NextGeneration();  // class caches refresh
}

void OpenObjectSupport(lua_State* L) {
    lua_pushcfunction(L, IsNull);
    lua_setfield(L, LUA_GLOBALSINDEX, "IsNull");
}

}  // namespace Engine::Script
