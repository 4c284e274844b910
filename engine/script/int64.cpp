/*
 * Carries 64-bit integers between C++ and Lua, whose numbers are doubles, as userdata holding raw
 * bits and a signedness flag. Arithmetic and comparison read their arguments through Operand and
 * work on the bits; arithmetic results go to PushInt64 or PushUInt64, which choose a plain number
 * or a box. ToInt64 and ToUInt64 convert leniently through Operand, while the Fits and Check
 * functions accept only integral numbers and boxes in range. OpenInt64 must run before a box is
 * pushed, because boxes are recognised by the metatable it registers.
 */
#include "engine/script/int64.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/script/call.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/stack.h"

namespace Engine::Script {
namespace {

constexpr const char* kMeta = "Engine.Script.int64";

// Two's-complement bits; the flag says how to read them. It is plain data, so the userdata needs
// no __gc.
struct Box {
    uint64_t bits;
    bool isUnsigned;
};

// A box is known by the identity of its metatable, so other userdata give null. The pushes are
// undone before index is used again, so negative indices work too.
Box* ToBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kMeta);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

void PushBox(lua_State* L, uint64_t bits, bool isUnsigned) {
    auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
    *box = Box{bits, isUnsigned};
    luaL_getmetatable(L, kMeta);
    lua_setmetatable(L, -2);
}

// Reads an operand: its bits and whether it is unsigned (numbers and text are signed).
Box Operand(lua_State* L, int index, bool preferUnsigned) {
    if (Box* b = ToBox(L, index)) return *b;
    if (lua_type(L, index) == LUA_TNUMBER) {
        double d = lua_tonumber(L, index);
        if (!std::isfinite(d)) throw std::runtime_error("int64: number is not finite");
        // From 2^63 up the value no longer fits int64_t, so it converts directly. Other numbers go
        // through int64_t, which truncates and lets -1 become the bits of 18446744073709551615.
        if (preferUnsigned && d >= 9223372036854775808.0) return Box{static_cast<uint64_t>(d), true};
        return Box{static_cast<uint64_t>(static_cast<int64_t>(d)), false};
    }
    if (lua_type(L, index) == LUA_TSTRING) {
        const char* s = lua_tostring(L, index);
        char* end = nullptr;
        // strtoll and strtoull set errno on overflow but do not clear it, so a stale ERANGE would
        // reject good text.
        errno = 0;
        Box b{};
        if (preferUnsigned && s[0] != '-') {
            b = Box{std::strtoull(s, &end, 10), true};
        } else {
            b = Box{static_cast<uint64_t>(std::strtoll(s, &end, 10)), false};
        }
        // Rejects text without digits, trailing characters as in "12x", and overflow.
        if (end == s || *end != '\0' || errno == ERANGE)
            throw std::runtime_error(fmt::format("int64: '{}' is not a 64-bit integer", s));
        return b;
    }
    throw std::runtime_error(fmt::format("int64 expected, got {}", luaL_typename(L, index)));
}

void PushResult(lua_State* L, uint64_t bits, bool isUnsigned) {
    if (isUnsigned) PushUInt64(L, bits);
    else PushInt64(L, static_cast<int64_t>(bits));
}

bool AnyUnsigned(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    return (a && a->isUnsigned) || (b && b->isUnsigned);
}

// One unsigned box makes the whole operation unsigned. Addition, subtraction and multiplication
// give the same low 64 bits for either signedness, so they run on the unsigned bits, where
// overflow wraps; only division and remainder need the signed view. Signed results truncate toward
// zero: -7 / 2 is -3 and -7 % 2 is -1, where plain Lua numbers give 1 for the remainder.
template <char Op>
int Arith(lua_State* L) {
    bool u = AnyUnsigned(L);
    Box a = Operand(L, 1, u), b = Operand(L, 2, u);
    uint64_t r = 0;
    if (Op == '+') r = a.bits + b.bits;
    if (Op == '-') r = a.bits - b.bits;
    if (Op == '*') r = a.bits * b.bits;
    if (Op == '/' || Op == '%') {
        if (b.bits == 0) throw std::runtime_error("int64: division by zero");
        if (u) {
            r = Op == '/' ? a.bits / b.bits : a.bits % b.bits;
        } else {
            auto x = static_cast<int64_t>(a.bits), y = static_cast<int64_t>(b.bits);
            // 0 - bits negates modulo 2^64, so INT64_MIN / -1 wraps back to INT64_MIN.
            if (y == -1) r = Op == '/' ? 0 - a.bits : 0;  // avoids INT64_MIN / -1
            else r = static_cast<uint64_t>(Op == '/' ? x / y : x % y);
        }
    }
    PushResult(L, r, u);
    return 1;
}

int Unm(lua_State* L) {
    Box a = Operand(L, 1, false);
    PushResult(L, 0 - a.bits, a.isUnsigned);
    return 1;
}

// -1, 0, 1 comparing two operands in the signedness of the boxes.
int Compare(lua_State* L) {
    bool u = AnyUnsigned(L);
    Box a = Operand(L, 1, u), b = Operand(L, 2, u);
    if (u) return a.bits < b.bits ? -1 : (a.bits > b.bits ? 1 : 0);
    auto x = static_cast<int64_t>(a.bits), y = static_cast<int64_t>(b.bits);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Lua calls __eq only for two userdata, so int64.new(5) == 5 is false without reaching this. Mixed
// signedness compares as unsigned: int64 -1 equals uint64 18446744073709551615.
int Eq(lua_State* L) {
    lua_pushboolean(L, Compare(L) == 0);
    return 1;
}
int Lt(lua_State* L) {
    lua_pushboolean(L, Compare(L) < 0);
    return 1;
}
int Le(lua_State* L) {
    lua_pushboolean(L, Compare(L) <= 0);
    return 1;
}

std::string Text(const Box& b) {
    return b.isUnsigned ? std::to_string(b.bits) : std::to_string(static_cast<int64_t>(b.bits));
}

int ToString(lua_State* L) {
    std::string s = Text(Operand(L, 1, false));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int Concat(lua_State* L) {
    std::string s;
    for (int i = 1; i <= 2; ++i) {
        if (ToBox(L, i)) s += Text(*ToBox(L, i));
        else if (lua_isstring(L, i)) s += lua_tostring(L, i);
        else throw std::runtime_error(fmt::format("attempt to concatenate a {} value", luaL_typename(L, i)));
    }
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

// Boxes even small values, unlike PushResult, so int64.new(7) / 2 runs the integer division above
// and yields the plain number 3.
template <bool Unsigned>
int New(lua_State* L) {
    Box b = Operand(L, 1, Unsigned);
    PushBox(L, b.bits, Unsigned);
    return 1;
}

int ToNumber(lua_State* L) {
    Box b = Operand(L, 1, false);
    lua_pushnumber(L, b.isUnsigned ? static_cast<double>(b.bits) : static_cast<double>(static_cast<int64_t>(b.bits)));
    return 1;
}

int IsBox(lua_State* L) {
    lua_pushboolean(L, ToBox(L, 1) != nullptr);
    return 1;
}

void OpenTable(lua_State* L, const char* name, lua_CFunction ctor) {
    lua_newtable(L);
    lua_pushcfunction(L, ctor);
    lua_setfield(L, -2, "new");
    lua_pushcfunction(L, Guarded<ToNumber>);
    lua_setfield(L, -2, "tonumber");
    lua_pushcfunction(L, Guarded<ToString>);
    lua_setfield(L, -2, "tostring");
    lua_pushcfunction(L, IsBox);
    lua_setfield(L, -2, "isbox");
    lua_setglobal(L, name);
}

}  // namespace

// Past 2^53 doubles skip integers: 2^53 + 1 would round to 2^53, so such values are boxed.
void PushInt64(lua_State* L, int64_t v) {
    if (v >= -kMaxExactInteger && v <= kMaxExactInteger) lua_pushnumber(L, static_cast<double>(v));
    else PushBox(L, static_cast<uint64_t>(v), false);
}

void PushUInt64(lua_State* L, uint64_t v) {
    if (v <= static_cast<uint64_t>(kMaxExactInteger)) lua_pushnumber(L, static_cast<double>(v));
    else PushBox(L, v, true);
}

bool IsInt64(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER || ToBox(L, index) != nullptr; }

int64_t ToInt64(lua_State* L, int index) { return static_cast<int64_t>(Operand(L, index, false).bits); }

uint64_t ToUInt64(lua_State* L, int index) { return Operand(L, index, true).bits; }

namespace {
// Exact as doubles, unlike INT64_MAX and UINT64_MAX, so ranges are tested with a strict upper
// bound.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

bool Integral(double d) { return d == std::floor(d); }  // false for NaN

// Whether the argument at index is a 64-bit value of the signedness asked for; its bits.
template <bool Unsigned>
bool Fits(lua_State* L, int index, uint64_t* bits) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, index);
        // Infinities pass Integral and are stopped by the range test, which must come before the
        // casts because converting an out-of-range double is undefined.
        if (!Integral(d) || !(Unsigned ? d >= 0 && d < kTwo64 : d >= -kTwo63 && d < kTwo63)) return false;
        if (bits)
            *bits = Unsigned ? static_cast<uint64_t>(d) : static_cast<uint64_t>(static_cast<int64_t>(d));
        return true;
    }
    const Box* b = ToBox(L, index);
    // Differing signedness is fine while the top bit is clear, since both readings then agree;
    // int64 -1 fails as uint64, and uint64 2^63 fails as int64.
    if (b == nullptr || (b->isUnsigned != Unsigned && b->bits > static_cast<uint64_t>(INT64_MAX)))
        return false;
    if (bits) *bits = b->bits;
    return true;
}

template <bool Unsigned>
uint64_t Check(lua_State* L, int index) {
    uint64_t bits = 0;
    if (Fits<Unsigned>(L, index, &bits)) return bits;
    const char* range = Unsigned ? "integer in 0..18446744073709551615"
                                 : "integer in -9223372036854775808..9223372036854775807";
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, index);
        // 1.5 is reported as not being an integer, 2^64 as out of range.
        ThrowArgError(L, index, Integral(d) ? range : "integer", NumberText(d));
    }
    if (const Box* b = ToBox(L, index)) ThrowArgError(L, index, range, Text(*b));
    // Text ends here as well: "5" passes ToInt64 but not this check.
    ThrowArgError(L, index, "integer");
}
}  // namespace

bool FitsInt64(lua_State* L, int index) { return Fits<false>(L, index, nullptr); }
bool FitsUInt64(lua_State* L, int index) { return Fits<true>(L, index, nullptr); }
int64_t CheckInt64(lua_State* L, int index) { return static_cast<int64_t>(Check<false>(L, index)); }
uint64_t CheckUInt64(lua_State* L, int index) { return Check<true>(L, index); }

void OpenInt64(lua_State* L) {
    luaL_newmetatable(L, kMeta);
    const luaL_Reg meta[] = {{"__add", Guarded<Arith<'+'>>}, {"__sub", Guarded<Arith<'-'>>},
                             {"__mul", Guarded<Arith<'*'>>}, {"__div", Guarded<Arith<'/'>>},
                             {"__mod", Guarded<Arith<'%'>>}, {"__unm", Guarded<Unm>},
                             {"__eq", Guarded<Eq>},          {"__lt", Guarded<Lt>},
                             {"__le", Guarded<Le>},          {"__tostring", Guarded<ToString>},
                             {"__concat", Guarded<Concat>},  {nullptr, nullptr}};
    luaL_register(L, nullptr, meta);
    // Scripts calling getmetatable get this string instead of the table that holds the operators.
    // lua_getmetatable ignores the field, so ToBox still works.
    lua_pushliteral(L, "int64");
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
    OpenTable(L, "int64", Guarded<New<false>>);
    OpenTable(L, "uint64", Guarded<New<true>>);
}

}  // namespace Engine::Script
