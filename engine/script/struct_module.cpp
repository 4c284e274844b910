// The "struct" module: pack(fmt, ...), unpack(fmt, s [, pos]) and size(fmt).
// Format: < little, > big, = native endian; ![n] alignment (n or native); x pad byte;
// b/B h/H l/L i/I[n] integers (signed/unsigned, n bytes, 1..8); f/d floats; T size_t;
// s zero-terminated string; c[n] n chars (c0: whole string on pack, length = previous number on
// unpack). unpack returns the values then the next position. 8-byte integers follow int64.h.
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/script/call.h"
#include "engine/script/int64.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/modules.h"
#include "engine/script/stack.h"

namespace Engine::Script {
namespace {

// The compiler pads after c until d is aligned, so the offset of d is the alignment of double,
// commonly 8; a '!' without a number uses it.
struct NativeAlign {
    char c;
    double d;
};
constexpr size_t kNativeAlign = offsetof(NativeAlign, d);

// A mark's effect lasts for the items after it, so one Header lives through the whole format. An
// align of 1 means no padding until a '!' raises it.
struct Header {
    bool little = std::endian::native == std::endian::little;
    size_t align = 1;
};

struct Item {
    char op;
    size_t size;  // bytes; for 'c' the count (0 = variable)
};

// Keeps only a pointer into the caller's text, which must outlive it; Pack, Unpack and Size each
// hold a local copy for that.
class Format {
public:
    explicit Format(const char* f) : p_(f) {}

    // Next item, applying endianness/alignment marks; false at the end.
    bool Next(Header& h, Item& item) {
        while (*p_) {
            char op = *p_++;
            switch (op) {
                case ' ': continue;
                case '<': h.little = true; continue;
                case '>': h.little = false; continue;
                case '=': h.little = std::endian::native == std::endian::little; continue;
                case '!': {
                    size_t a = Number(kNativeAlign);
                    // Padding masks with a - 1, which works only for powers of 2: 8 & 7 is 0,
                    // while 6 & 5 is 4 and is refused. Zero would pass the mask test, so it has a
                    // test of its own.
                    if (a == 0 || (a & (a - 1)) != 0) throw std::runtime_error(fmt::format("alignment {} is not a power of 2", a));
                    h.align = a;
                    continue;
                }
                case 'x': item = {op, 1}; return true;
                case 'b': case 'B': item = {op, 1}; return true;
                case 'h': case 'H': item = {op, 2}; return true;
                case 'l': case 'L': item = {op, sizeof(long)}; return true;
                case 'T': item = {op, sizeof(size_t)}; return true;
                case 'f': item = {op, sizeof(float)}; return true;
                case 'd': item = {op, sizeof(double)}; return true;
                case 's': item = {op, 0}; return true;
                case 'c': item = {op, Number(1)}; return true;
                case 'i': case 'I': {
                    size_t n = Number(sizeof(int));
                    if (n < 1 || n > 8) throw std::runtime_error(fmt::format("integer size {} out of limits [1,8]", n));
                    item = {op, n};
                    return true;
                }
                default: throw std::runtime_error(fmt::format("invalid format option '{}'", op));
            }
        }
        return false;
    }

private:
    // Consumes the digits at the cursor, or nothing when there are none. The limit is tested after
    // each digit, so n is at most 2^30 before the next multiplication and cannot wrap a 64-bit
    // size_t.
    size_t Number(size_t fallback) {
        if (*p_ < '0' || *p_ > '9') return fallback;
        size_t n = 0;
        while (*p_ >= '0' && *p_ <= '9') {
            n = n * 10 + static_cast<size_t>(*p_++ - '0');
            if (n > (1u << 30)) throw std::runtime_error("format size too large");
        }
        return n;
    }
    const char* p_;
};

// Aligns to the smaller of the item's size and the current alignment. Under "!8" a 4-byte item at
// offset 5 gives a = 4 and (4 - 1) & 3 = 3, which moves it to offset 8. At offset 8 the outer mask
// turns 4 into 0.
size_t Padding(const Item& item, const Header& h, size_t offset) {
    if (item.op == 'c' || item.op == 's' || item.op == 'x' || item.size <= 1) return 0;
    size_t a = std::min(item.size, h.align);
    // Integer sizes such as 3 or 6 can make the minimum something other than a power of 2: i3 is
    // refused under "!4", but aligns to 2 under "!2".
    if ((a & (a - 1)) != 0) throw std::runtime_error("alignment is not a power of 2");
    return (a - (offset & (a - 1))) & (a - 1);
}

bool IsSigned(char op) { return op == 'b' || op == 'h' || op == 'l' || op == 'i'; }

// 0x0102 in 2 bytes comes out as 02 01 little-endian and 01 02 big-endian. Higher bits are dropped
// without an error, so PackedInteger checks the range first.
void PutInt(std::string& out, uint64_t v, size_t size, bool little) {
    for (size_t i = 0; i < size; ++i) {
        size_t shift = little ? i : size - 1 - i;
        out.push_back(static_cast<char>((v >> (8 * shift)) & 0xff));
    }
}

uint64_t GetInt(const unsigned char* p, size_t size, bool little, bool isSigned) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v |= uint64_t{p[little ? i : size - 1 - i]} << (8 * i);
    // Sign extension: little-endian FE FF reads as 0xFFFE, bit 15 is set, and filling bits 16 to
    // 63 gives -2. Size 8 is left out because its sign bit is already in place and a shift by 64
    // is undefined.
    if (isSigned && size < 8 && (v >> (8 * size - 1)) & 1) v |= ~uint64_t{0} << (8 * size);
    return v;
}

// An integer item's value: integral and within the item's size (signed for lower-case formats),
// as string.pack checks it; nothing wraps.
uint64_t PackedInteger(lua_State* L, int arg, const Item& item) {
    const bool isSigned = IsSigned(item.op);
    const int bits = static_cast<int>(8 * item.size);
    const uint64_t top = bits < 64 ? (uint64_t{1} << bits) - 1 : UINT64_MAX;  // unsigned: the largest
    // For 2 signed bytes top is 65535, top >> 1 is 32767 and the lower bound is -32767 - 1.
    // Negating before subtracting keeps the 8-byte case within int64_t.
    const std::string range = isSigned
                                  ? fmt::format("integer in {}..{}", -static_cast<int64_t>(top >> 1) - 1, top >> 1)
                                  : fmt::format("integer in 0..{}", top);
    auto fail = [&](std::string_view expected, const std::string& got) {
        throw std::runtime_error(
            fmt::format("bad argument #{} to 'pack' ({} expected, got {})", arg, expected, got));
    };
    if (lua_type(L, arg) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, arg);
        if (d != std::floor(d)) fail("integer", NumberText(d));  // fractions and NaN
        // The bounds are powers of two, exact as doubles. The upper one is exclusive because the
        // largest 64-bit values would round up to 2^63 or 2^64 and let those through. Infinities
        // equal their own floor, so they are caught here.
        const bool fits = isSigned ? d >= -std::ldexp(1.0, bits - 1) && d < std::ldexp(1.0, bits - 1)
                                   : d >= 0 && d < std::ldexp(1.0, bits);
        if (!fits) fail(range, NumberText(d));
        return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
    }
    try {  // an int64 box
        if (isSigned) {
            const int64_t v = CheckInt64(L, arg);
            const int64_t limit = bits < 64 ? int64_t{1} << (bits - 1) : 0;
            if (bits < 64 && (v < -limit || v >= limit)) fail(range, std::to_string(v));
            return static_cast<uint64_t>(v);
        }
        const uint64_t v = CheckUInt64(L, arg);
        if (bits < 64 && (v >> bits) != 0) fail(range, std::to_string(v));
        return v;
    } catch (const ArgError& e) {
        std::string message = e.what();
        // Turns "bad argument #2 (..." into "bad argument #2 to 'pack' (...". Errors thrown by
        // fail are plain runtime_errors, not ArgErrors, so they pass this handler unchanged.
        if (auto at = message.find(" ("); at != std::string::npos) message.insert(at, " to 'pack'");
        throw std::runtime_error(message);
    }
}

template <class F>
void PutFloat(std::string& out, F f, bool little) {
    using U = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
    PutInt(out, std::bit_cast<U>(f), sizeof(F), little);
}

// Builds the result in out, whose size is also the offset that alignment is measured from. arg
// moves on only for items that take a value, so 'x' and padding use up no argument.
int Pack(lua_State* L) {
    std::string f(Get<std::string_view>(L, 1));
    Format format(f.c_str());
    Header h;
    Item item{};
    std::string out;
    int arg = 2;
    auto requireArg = [&](const char* what) {
        if (lua_isnone(L, arg)) throw std::runtime_error(fmt::format("bad argument #{} to 'pack' ({} expected, got no value)", arg, what));
    };
    while (format.Next(h, item)) {
        out.append(Padding(item, h, out.size()), '\0');
        switch (item.op) {
            case 'x': out.push_back('\0'); break;
            case 'f': case 'd': {
                requireArg("number");
                if (lua_type(L, arg) != LUA_TNUMBER) throw std::runtime_error(fmt::format("bad argument #{} to 'pack' (number expected, got {})", arg, luaL_typename(L, arg)));
                double d = lua_tonumber(L, arg++);
                if (item.op == 'f') PutFloat(out, static_cast<float>(d), h.little);
                else PutFloat(out, d, h.little);
                break;
            }
            case 's': case 'c': {
                requireArg("string");
                if (!lua_isstring(L, arg)) throw std::runtime_error(fmt::format("bad argument #{} to 'pack' (string expected, got {})", arg, luaL_typename(L, arg)));
                size_t len = 0;
                const char* s = lua_tolstring(L, arg, &len);
                if (item.op == 's') {
                    // strlen ends at the first NUL, so "ab\0cd" is written as ab and one
                    // terminator. Writing all of it would make unpack stop early and read the rest
                    // as the next item.
                    out.append(s, std::strlen(s));
                    out.push_back('\0');
                } else {
                    // c0 writes no length, so a script that wants to unpack it packs the length as
                    // the item before. c3 takes "hel" from "hello" and refuses "hi".
                    size_t n = item.size == 0 ? len : item.size;
                    if (len < n) throw std::runtime_error(fmt::format("bad argument #{} to 'pack' (string too short)", arg));
                    out.append(s, n);
                }
                ++arg;
                break;
            }
            default: {
                requireArg("number");
                if (!IsInt64(L, arg)) throw std::runtime_error(fmt::format("bad argument #{} to 'pack' (number expected, got {})", arg, luaL_typename(L, arg)));
                uint64_t v = PackedInteger(L, arg, item);
                ++arg;
                PutInt(out, v, item.size, h.little);
            }
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Results pile up on the Lua stack above the arguments while n counts them. The data pointer stays
// valid because its string remains at index 2.
int Unpack(lua_State* L) {
    std::string f(Get<std::string_view>(L, 1));
    if (!lua_isstring(L, 2)) ThrowArgError(L, 2, "string");
    size_t len = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 2, &len));
    int64_t start = lua_isnoneornil(L, 3) ? 1 : Get<int64_t>(L, 3);
    if (start < 1) throw std::runtime_error("bad argument #3 to 'unpack' (offset must be 1 or greater)");
    size_t pos = static_cast<size_t>(start) - 1;
    Format format(f.c_str());
    Header h;
    Item item{};
    int n = 0;
    auto need = [&](size_t size) {
        // pos is compared with len first because len - pos would wrap when pos is larger;
        // subtracting also avoids the overflow that pos + size could have.
        if (pos > len || len - pos < size) throw std::runtime_error("bad argument #2 to 'unpack' (data string too short)");
    };
    while (format.Next(h, item)) {
        // The offset counts from the start of the data, not from argument 3: with "!4i4" and a
        // start of 3, pos goes from 2 to 4 and reading begins at script position 5.
        pos += Padding(item, h, pos);
        if (!lua_checkstack(L, 2)) throw std::runtime_error("too many results to unpack");
        switch (item.op) {
            case 'x': need(1); pos += 1; break;
            case 'f': {
                need(4);
                lua_pushnumber(L, std::bit_cast<float>(static_cast<uint32_t>(GetInt(data + pos, 4, h.little, false))));
                pos += 4;
                ++n;
                break;
            }
            case 'd': {
                need(8);
                lua_pushnumber(L, std::bit_cast<double>(GetInt(data + pos, 8, h.little, false)));
                pos += 8;
                ++n;
                break;
            }
            case 's': {
                // Asks for no bytes, but makes sure pos is not past the end, so the length given
                // to memchr cannot wrap.
                need(0);
                const void* end = std::memchr(data + pos, 0, len - pos);
                if (end == nullptr) throw std::runtime_error("unfinished string in data");
                size_t sl = static_cast<const unsigned char*>(end) - (data + pos);
                lua_pushlstring(L, reinterpret_cast<const char*>(data + pos), sl);
                pos += sl + 1;
                ++n;
                break;
            }
            case 'c': {
                size_t size = item.size;
                if (size == 0) {
                    // The number just unpacked is the length and is removed from the results:
                    // "bc0" on the bytes 3, a, b, c returns "abc" and 5. Testing n stops a number
                    // passed as argument 3 from being taken for a length.
                    if (n == 0 || lua_type(L, -1) != LUA_TNUMBER) throw std::runtime_error("format 'c0' needs a previous size");
                    double d = lua_tonumber(L, -1);
                    if (d < 0) throw std::runtime_error("format 'c0' needs a non-negative size");
                    size = static_cast<size_t>(d);
                    lua_pop(L, 1);
                    --n;
                }
                need(size);
                lua_pushlstring(L, reinterpret_cast<const char*>(data + pos), size);
                pos += size;
                ++n;
                break;
            }
            default: {
                need(item.size);
                uint64_t v = GetInt(data + pos, item.size, h.little, IsSigned(item.op));
                if (IsSigned(item.op)) PushInt64(L, static_cast<int64_t>(v));
                else PushUInt64(L, v);
                pos += item.size;
                ++n;
            }
        }
    }
    // Counts from 1 again, so it can be passed as the start of the next unpack.
    lua_pushinteger(L, static_cast<lua_Integer>(pos + 1));
    return n + 1;
}

int Size(lua_State* L) {
    std::string f(Get<std::string_view>(L, 1));
    Format format(f.c_str());
    Header h;
    Item item{};
    size_t pos = 0;
    while (format.Next(h, item)) {
        if (item.op == 's' || (item.op == 'c' && item.size == 0)) throw std::runtime_error("options 's' and 'c0' have variable size");
        // Padding counts too, measured from offset 0: "!4bi4" is 1 byte, 3 of padding and 4 more,
        // so 8.
        pos += Padding(item, h, pos) + item.size;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(pos));
    return 1;
}

}  // namespace

int OpenStructModule(lua_State* L) {
    const luaL_Reg fns[] = {{"pack", Guarded<Pack>}, {"unpack", Guarded<Unpack>}, {"size", Guarded<Size>}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, fns);
    return 1;
}

}  // namespace Engine::Script
