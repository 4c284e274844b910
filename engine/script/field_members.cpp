/*
 * Converts field values between raw memory and the Lua stack, steered at run time by a ValueType
 * rather than by templates. PushFieldValue and ReadFieldValue switch on the kind and call
 * themselves again for array elements and struct fields, so nested data needs no extra code.
 * FieldMember wraps the pair as a property getter and setter. Pushing leaves one value on the
 * stack, which the enclosing table then takes; reading restores the stack level before it passes
 * on an ArgError from an element or field.
 */
#include "engine/script/field_members.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/script/bind.h"
#include "engine/script/context.h"
#include "engine/script/object_box.h"
#include "engine/script/stack.h"

namespace Engine::Script {
namespace {

// Only classes held by value and able to push themselves count. ReadFieldValue calls readValue on
// the same result without a further test, so a class that sets pushValue must set readValue too.
const ClassData* ValueClass(const Context& ctx, std::type_index type) {
    const ClassData* cls = ctx.Find(type);
    return cls && cls->holding == ScriptHolding::Value && cls->info->script.pushValue ? cls : nullptr;
}

// A registered struct that crosses as a table of its fields.
const TypeInfo* StructType(const Context& ctx, std::type_index type) {
    auto it = ctx.types.find(type);
    return it != ctx.types.end() && !it->second->isObject && !it->second->isEnum ? it->second : nullptr;
}

// A field needs both a value type and an address function, since the conversions here use the two
// together.
bool Visible(const FieldInfo& f) {
    return f.scriptVisible && f.value && f.address;
}

// Walks the type down to its leaves. A struct has a form only if each of its visible fields has
// one; hidden fields do not count against it. `open` holds the structs now being examined, which
// stops the recursion on types that contain themselves.
bool HasForm(const Context& ctx, const ValueType& type, std::set<std::type_index>& open) {
    switch (type.kind) {
        case ValueKind::Reference:
            // The second test lets a reference pass when its own type has no script class but
            // Object does.
            return ctx.ObjectClass(type.element) || ctx.Find(typeid(Object));
        case ValueKind::Vector:
            return HasForm(ctx, *type.elementType, open);
        case ValueKind::Class: {
            if (ValueClass(ctx, type.type)) return true;
            const TypeInfo* s = StructType(ctx, type.type);
            if (s == nullptr) return false;
            // For a struct Node with an array of Node, the inner visit finds Node already open and
            // answers true, so the result rests on Node's other fields.
            if (!open.insert(type.type).second) return true;  // recursive structs: decided by the outer call
            bool all = true;
            for (const auto& [field, declaring] : s->AllFields())
                if (Visible(*field) && !HasForm(ctx, *field->value, open)) all = false;
            // Removed again so that `open` lists only the structs on the current path, not every
            // one seen before.
            open.erase(type.type);
            return all;
        }
        default:
            return true;
    }
}

// The bytes are copied into a real I, which avoids reading the memory through a pointer of the
// wrong type.
template <class I>
void PushInteger(lua_State* L, const void* value) {
    I v;
    std::memcpy(&v, value, sizeof v);
    Push(L, v);
}

// Picks the C++ integer type by width and sign, so the byte 0xFF goes out as -1 when signed and as
// 255 when unsigned.
void PushNumber(lua_State* L, const ValueType& t, const void* value) {
    switch (t.size) {
        case 1:
            return t.isSigned ? PushInteger<int8_t>(L, value) : PushInteger<uint8_t>(L, value);
        case 2:
            return t.isSigned ? PushInteger<int16_t>(L, value) : PushInteger<uint16_t>(L, value);
        case 4:
            return t.isSigned ? PushInteger<int32_t>(L, value) : PushInteger<uint32_t>(L, value);
        default:
            return t.isSigned ? PushInteger<int64_t>(L, value) : PushInteger<uint64_t>(L, value);
    }
}

template <class I>
void ReadInteger(lua_State* L, int index, void* value) {
    // Get comes first: if it throws, the destination has not been touched.
    const I v = Stack<I>::Get(L, index);
    std::memcpy(value, &v, sizeof v);
}

void ReadNumber(lua_State* L, int index, const ValueType& t, void* value) {
    switch (t.size) {
        case 1:
            return t.isSigned ? ReadInteger<int8_t>(L, index, value) : ReadInteger<uint8_t>(L, index, value);
        case 2:
            return t.isSigned ? ReadInteger<int16_t>(L, index, value)
                              : ReadInteger<uint16_t>(L, index, value);
        case 4:
            return t.isSigned ? ReadInteger<int32_t>(L, index, value)
                              : ReadInteger<uint32_t>(L, index, value);
        default:
            return t.isSigned ? ReadInteger<int64_t>(L, index, value)
                              : ReadInteger<uint64_t>(L, index, value);
    }
}

// The number of an enum value stored in `size` bytes.
int64_t EnumValue(const ValueType& t, const void* value) {
    switch (t.size) {
        case 1:
            return t.isSigned ? *static_cast<const int8_t*>(value) : *static_cast<const uint8_t*>(value);
        case 2:
            return t.isSigned ? *static_cast<const int16_t*>(value) : *static_cast<const uint16_t*>(value);
        case 4:
            return t.isSigned ? *static_cast<const int32_t*>(value) : *static_cast<const uint32_t*>(value);
        default:
            return *static_cast<const int64_t*>(value);
    }
}

// Builds a new table, so later changes to it do not reach the struct. Fields without a script form
// are left out here, whereas FillStruct rejects them as keys.
void PushStruct(lua_State* L, const TypeInfo& type, const void* value) {
    const Context& ctx = *Context::Of(L);
    lua_createtable(L, 0, static_cast<int>(type.fields.size()));
    for (const auto& [field, declaring] : type.AllFields()) {
        if (!Visible(*field) || !HasScriptForm(ctx, *field->value)) continue;
        // The field's address function expects a pointer to the class that declares it, which may
        // be a base at another offset than the struct itself.
        void* owner = type.Upcast(const_cast<void*>(value), *declaring);
        PushFieldValue(L, *field->value, field->address(owner));
        lua_setfield(L, -2, field->name.c_str());
    }
}

// Nil and destroyed objects both store null. Anything else must be a box whose class converts to
// Object, and setObject has the last word on whether the object fits the reference's type.
void ReadReference(lua_State* L, int index, const ValueType& t, void* value) {
    if (lua_isnoneornil(L, index)) {
        t.setObject(value, nullptr);
        return;
    }
    Box* box = ToBox(L, index);
    if (box == nullptr || !box->cls->info->toObject)
        ThrowArgError(L, index, ScriptTypeName(L, t.element));  // names the box's class
    void* p = box->get(box);
    Object* object = p ? box->cls->info->toObject(p) : nullptr;  // destroyed: none
    if (!t.setObject(value, object))
        ThrowArgError(L, index, ScriptTypeName(L, t.element), box->cls->scriptName);
}

struct VectorRead {
    lua_State* L;
    int index;
    int table;
    const ValueType* element;
};

// Callback for ValueType::assign, called with a zero-based i: i = 2 reads table slot 3, and a
// failure there is reported as "element 3". The slot's value is popped on both paths, so the stack
// does not grow with the array.
void FillElement(void* context, size_t i, void* element) {
    auto& r = *static_cast<VectorRead*>(context);
    lua_rawgeti(r.L, r.table, static_cast<int>(i + 1));
    try {
        ReadFieldValue(r.L, lua_gettop(r.L), *r.element, element);
    } catch (const ArgError& e) {
        lua_pop(r.L, 1);
        ThrowNestedArgError(r.index, "element " + std::to_string(i + 1), e);
    }
    lua_pop(r.L, 1);
}

struct StructRead {
    lua_State* L;
    int index;
    int table;
    const TypeInfo* type;
};

// Callback for ValueType::edit. It goes through the table's keys rather than the type's fields, so
// a field missing from the table is not written, and a misspelled key raises an error instead of
// being ignored.
void FillStruct(void* context, void* copy) {
    auto& r = *static_cast<StructRead*>(context);
    lua_State* L = r.L;
    const Context& ctx = *Context::Of(L);
    const int base = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, r.table) != 0) {
        const int value = lua_gettop(L);
        const TypeInfo* declaring = nullptr;
        // The key type is checked first because lua_tostring turns a number key into a string in
        // place, which would confuse the next lua_next.
        const FieldInfo* field = lua_type(L, value - 1) == LUA_TSTRING
                                     ? r.type->FindField(lua_tostring(L, value - 1), &declaring)
                                     : nullptr;
        if (field == nullptr || !Visible(*field) || !HasScriptForm(ctx, *field->value)) {
            std::string key = lua_type(L, value - 1) == LUA_TSTRING ? lua_tostring(L, value - 1)
                                                                    : luaL_typename(L, value - 1);
            // Drops the key and value of the unfinished iteration; the key's text was copied to a
            // std::string beforehand.
            lua_settop(L, base);
            ThrowArgError(L, r.index, "a field of " + r.type->fullName, "'" + key + "'");
        }
        try {
            ReadFieldValue(L, value, *field->value, field->address(r.type->Upcast(copy, *declaring)));
        } catch (const ArgError& e) {
            lua_settop(L, base);
            ThrowNestedArgError(r.index, "field '" + field->name + "'", e);
        }
        // Pops the value only; lua_next needs the key to find the next pair.
        lua_pop(L, 1);
    }
}

// Makes a relative index fixed: with 5 values on the stack, -1 becomes 5. Positive and
// pseudo-indices stay as they are.
int Absolute(lua_State* L, int i) {
    return i > 0 || i <= LUA_REGISTRYINDEX ? i : lua_gettop(L) + i + 1;
}

}  // namespace

bool HasScriptForm(const Context& ctx, const ValueType& type) {
    std::set<std::type_index> open;
    return HasForm(ctx, type, open);
}

void PushFieldValue(lua_State* L, const ValueType& type, const void* value) {
    switch (type.kind) {
        case ValueKind::Bool:
            lua_pushboolean(L, *static_cast<const bool*>(value));
            return;
        case ValueKind::Integer:
        case ValueKind::Enum:
            PushNumber(L, type, value);
            return;
        case ValueKind::Float:
            lua_pushnumber(
                L, type.size == 4 ? *static_cast<const float*>(value) : *static_cast<const double*>(value));
            return;
        case ValueKind::String:
            Push(L, *static_cast<const std::string*>(value));
            return;
        case ValueKind::Reference:
            PushEngineObject(L, type.getObject(value));
            return;
        case ValueKind::Vector: {
            const size_t n = type.count(value);
            lua_createtable(L, static_cast<int>(n), 0);
            for (size_t k = 0; k < n; ++k) {
                PushFieldValue(L, *type.elementType, type.at(value, k));
                lua_rawseti(L, -2, static_cast<int>(k + 1));
            }
            return;
        }
        case ValueKind::Class: {
            const Context& ctx = *Context::Of(L);
            // Asked before StructType, since a value class may also be a registered struct, and
            // its boxed form takes precedence over a table.
            if (const ClassData* cls = ValueClass(ctx, type.type))
                return cls->info->script.pushValue(L, value);
            if (const TypeInfo* s = StructType(ctx, type.type)) return PushStruct(L, *s, value);
            ThrowUnregistered(type.type.name());
        }
    }
}

void ReadFieldValue(lua_State* L, int index, const ValueType& type, void* value) {
    // Reading arrays and structs pushes values, after which a negative index would point to
    // another slot.
    index = Absolute(L, index);
    switch (type.kind) {
        case ValueKind::Bool:
            *static_cast<bool*>(value) = Stack<bool>::Get(L, index);
            return;
        case ValueKind::Integer:
            ReadNumber(L, index, type, value);
            return;
        case ValueKind::Enum: {
            // The number goes to a scratch buffer first, so an undeclared enum value is refused
            // before the field changes. Eight bytes hold the widest size, and only type.size of
            // them are copied out.
            alignas(int64_t) unsigned char raw[8] = {};
            ReadNumber(L, index, type, raw);
            const int64_t v = EnumValue(type, raw);
            if (!IsDeclaredEnumValue(L, type.type, v))
                ThrowArgError(L, index, ScriptTypeName(L, type.type), std::to_string(v));
            std::memcpy(value, raw, type.size);
            return;
        }
        case ValueKind::Float:
            if (type.size == 4)
                *static_cast<float*>(value) = Stack<float>::Get(L, index);
            else
                *static_cast<double*>(value) = Stack<double>::Get(L, index);
            return;
        case ValueKind::String:
            *static_cast<std::string*>(value) = Stack<std::string>::Get(L, index);
            return;
        case ValueKind::Reference:
            ReadReference(L, index, type, value);
            return;
        case ValueKind::Vector: {
            if (!lua_isnoneornil(L, index) && !lua_istable(L, index)) ThrowArgError(L, index, "table");
            // Nil counts as an empty array. The length is the raw one, without metamethods.
            const size_t n = lua_istable(L, index) ? lua_objlen(L, index) : 0;
            VectorRead read{L, index, index, type.elementType};
            type.assign(value, n, &read, FillElement);
            return;
        }
        case ValueKind::Class: {
            const Context& ctx = *Context::Of(L);
            if (const ClassData* cls = ValueClass(ctx, type.type))
                return cls->info->script.readValue(L, index, value);
            const TypeInfo* s = StructType(ctx, type.type);
            if (s == nullptr) ThrowUnregistered(type.type.name());
            if (!lua_istable(L, index)) ThrowArgError(L, index, "table");
            StructRead read{L, index, index, s};
            type.edit(value, &read, FillStruct);
            return;
        }
    }
}

// The lambdas keep pointers to the ValueType and the declaring TypeInfo, so both must live as long
// as the property can be called.
ScriptMember FieldMember(const FieldInfo& field, const TypeInfo& declaring) {
    ScriptMember m;
    m.name = field.name;
    m.kind = ScriptMemberKind::Property;
    // Copies: the type's field list may still grow after the VM was built.
    const ValueType* value = field.value;
    const TypeInfo* d = &declaring;
    m.get = [value, d, address = field.address](lua_State* L) {
        PushFieldValue(L, *value, address(SelfPointer(L, *d)));
        return 1;
    };
    m.set = [value, d, address = field.address](lua_State* L) {
        // The object is argument 1 and the new value argument 2. The address is computed before
        // ReadFieldValue starts, so a bad self fails before any conversion.
        ReadFieldValue(L, 2, *value, address(SelfPointer(L, *d)));
        return 0;
    };
    return m;
}

}  // namespace Engine::Script
