/*
 * Chooses at compile time, from a field's C++ type, how its value is written to JSON, read back
 * and copied. Vectors recurse through the FieldCodec of their element type, so a specialisation
 * also takes effect inside them; classes without a shape of their own go to the type registry
 * through FieldDetail. The contexts handed down turn references into ids or addresses and back,
 * and RefRemap redirects them during a copy. A read error gains the element index at each vector
 * level as it climbs to the caller.
 */
#pragma once
// Typed JSON adapters of registered fields: scalars, strings, enums, vectors, math values,
// nested registered structs and object references (local id or asset address).
// Specialise FieldCodec<V> for a value type that needs its own shape.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

// Incomplete here. The casts in FieldCodec depend on V, so the full type is needed only where the
// codec of a reference field is instantiated.
class Object;
class TypeInfo;

// A field value that cannot be read; `Path()` is a JSON pointer relative to the object read.
class FieldError : public std::runtime_error {
public:
    // The base is initialised before the members, so what() is composed before path and message
    // are moved from.
    FieldError(std::string path, std::string message)
        : std::runtime_error(path.empty() ? message : path + ": " + message),
          path_(std::move(path)),
          message_(std::move(message)) {}
    const std::string& Path() const { return path_; }
    const std::string& Message() const { return message_; }
    // Builds a new error with the segment in front and what() recomposed from the bare message. A
    // bad number at index 2 of a vector that is itself element 5 becomes "/2", then "/5/2".
    FieldError Prefixed(std::string_view segment) const {
        return FieldError("/" + std::string(segment) + path_, message_);
    }

private:
    // Kept apart from the text in what(), so that Prefixed can extend the path without parsing it.
    std::string path_;
    std::string message_;
};

// Resolves references while a document is read. The defaults know no objects.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual Object* ResolveLocal(int64_t localId) { return nullptr; }
    virtual Object* ResolveAsset(std::string_view address) { return nullptr; }
};

// Names referenced objects while a document is written. The defaults know no objects.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual std::optional<int64_t> LocalIdOf(const Object* object) { return std::nullopt; }
    virtual std::optional<std::string> AddressOf(const Object* object) { return std::nullopt; }
};

// Maps objects of a copied template to their copies; objects outside it map to themselves.
struct RefRemap {
    std::function<Object*(Object*)> map;
    // An empty map means identity, and null comes back as null without reaching the map.
    Object* operator()(Object* o) const { return map && o ? map(o) : o; }
};

template <class T>
class Ref;

// Reference handles (Ref<T>, engine/core/ref.h) to objects of the document or to assets.
template <class V>
struct ReferenceTraits : std::false_type {};
template <class T>
struct ReferenceTraits<Ref<T>> : std::true_type {
    using element_type = T;
};
template <class V>
concept ReferenceField = ReferenceTraits<V>::value;

// The concepts overlap by nature: a type with x, y, z, w also has x, y, z. Each smaller one
// therefore excludes the larger, so a four-component value is not cut to three.
template <class V> concept Vec4Like = requires(V v) { v.x; v.y; v.z; v.w; };
template <class V> concept Vec3Like = !Vec4Like<V> && requires(V v) { v.x; v.y; v.z; };
template <class V> concept Vec2Like = !Vec4Like<V> && !Vec3Like<V> && requires(V v) { v.x; v.y; };
template <class V> concept ColorLike = requires(V v) { v.r; v.g; v.b; v.a; };

template <class V> struct IsVector : std::false_type {};
// Matches any allocator, not just the default one.
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};

namespace FieldDetail {
std::string TypeName(const nlohmann::json& j);
// The attribute matters to callers: ReadFloat ends in this call without returning a value.
[[noreturn]] void Mismatch(const char* expected, const nlohmann::json& j);
// Registered struct and enum access through the process-wide registry.
nlohmann::json WriteStruct(std::type_index type, const void* value, WriteContext& ctx);
void ReadStruct(std::type_index type, const nlohmann::json& j, void* value, ReadContext& ctx);
bool CopyStruct(std::type_index type, const void* src, void* dst, const RefRemap& remap);  // false: not registered
std::optional<std::string> EnumName(std::type_index type, int64_t value);
std::optional<int64_t> EnumValue(std::type_index type, std::string_view name);
nlohmann::json WriteFloat(double value);
double ReadFloat(const nlohmann::json& j);
// References: the Object behind a {"ref": id} / {"asset": "address"} value, or nullptr for null.
Object* ReadReference(const nlohmann::json& j, ReadContext& ctx);
nlohmann::json WriteReference(const Object* object, WriteContext& ctx);
[[noreturn]] void WrongReferenceType(const nlohmann::json& j, const char* expected);
// The object an asset of another type stands for in a reference field (a template asset for its
// root object), set per asset type where that type is defined; nullptr when it stands for none.
using ReferenceStandIn = Object* (*)(Object& asset);
void SetReferenceStandIn(std::type_index assetType, ReferenceStandIn standIn);
Object* StandInOf(std::type_index assetType, Object& asset);
// The stand-in of `asset` when it is a T; O is Object (a template parameter, so that the type is
// complete where this is used).
template <class T, class O>
T* StandInAs(O& asset) {
    Object* standIn = StandInOf(typeid(asset), asset);
    return standIn ? dynamic_cast<T*>(standIn) : nullptr;
}
}  // namespace FieldDetail

// The order of the branches is part of the design: bool must precede the integers because it is an
// integral type, and strings, vectors, references and math values must precede the
// registered-struct fallback because they are classes too.
template <class V>
struct FieldCodec {
    static nlohmann::json Write(const V& v, WriteContext& ctx) {
        if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_same_v<V, std::string>) {
            return v;
        } else if constexpr (std::is_floating_point_v<V>) {
            return FieldDetail::WriteFloat(v);
        } else if constexpr (std::is_enum_v<V>) {
            auto raw = static_cast<int64_t>(v);
            // No name is found for an unregistered enum or an unnamed value, and then the number
            // is written. With names for 1 and 2 only, a combined 3 is stored as 3, which Read
            // accepts.
            if (auto name = FieldDetail::EnumName(typeid(V), raw)) return *name;
            return raw;
        } else if constexpr (IsVector<V>::value) {
            // Made an array explicitly, because a default json is null and an empty vector would
            // then be written as null, which Read rejects.
            nlohmann::json out = nlohmann::json::array();
            for (const auto& e : v) out.push_back(FieldCodec<typename V::value_type>::Write(e, ctx));
            return out;
        } else if constexpr (ReferenceField<V>) {
            const auto* target = v.Get();
            return FieldDetail::WriteReference(target ? static_cast<const Object*>(target) : nullptr, ctx);
        } else if constexpr (Vec4Like<V>) {
            // The braces give a JSON array, since an object would need every element to be a key
            // and value pair. The same holds for the shapes below.
            return {FieldDetail::WriteFloat(v.x), FieldDetail::WriteFloat(v.y), FieldDetail::WriteFloat(v.z),
                    FieldDetail::WriteFloat(v.w)};
        } else if constexpr (Vec3Like<V>) {
            return {FieldDetail::WriteFloat(v.x), FieldDetail::WriteFloat(v.y), FieldDetail::WriteFloat(v.z)};
        } else if constexpr (Vec2Like<V>) {
            return {FieldDetail::WriteFloat(v.x), FieldDetail::WriteFloat(v.y)};
        } else if constexpr (ColorLike<V>) {
            return {FieldDetail::WriteFloat(v.r), FieldDetail::WriteFloat(v.g), FieldDetail::WriteFloat(v.b),
                    FieldDetail::WriteFloat(v.a)};
        } else {
            // Stops pointers and other non-class types at compile time instead of at the registry
            // lookup.
            static_assert(std::is_class_v<V>, "no JSON adapter for this field type");
            return FieldDetail::WriteStruct(typeid(V), &v, ctx);
        }
    }

    // Reads all of `j` or throws FieldError; `v` keeps its value on failure.
    static void Read(const nlohmann::json& j, V& v, ReadContext& ctx) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!j.is_boolean()) FieldDetail::Mismatch("a boolean", j);
            v = j.get<bool>();
        } else if constexpr (std::is_integral_v<V>) {
            // The parser stores non-negative integers as unsigned and negative ones as signed, so
            // each form has its own range check. For uint8_t, 300 fails here as 300 > 255, and -1
            // fails below as -1 < 0.
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<V>::max()))
                    throw FieldError("", "integer " + j.dump() + " is out of range");
                v = static_cast<V>(u);
            } else if (j.is_number_integer()) {
                // A positive signed value can still arrive from json built in code. It is compared
                // with the maximum as unsigned, because the maximum of uint64_t does not fit in
                // int64_t.
                auto i = j.get<int64_t>();
                if (i < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                    (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<V>::max())))
                    throw FieldError("", "integer " + j.dump() + " is out of range");
                v = static_cast<V>(i);
            } else {
                FieldDetail::Mismatch("an integer", j);
            }
        } else if constexpr (std::is_floating_point_v<V>) {
            v = static_cast<V>(FieldDetail::ReadFloat(j));
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!j.is_string()) FieldDetail::Mismatch("a string", j);
            v = j.get<std::string>();
        } else if constexpr (std::is_enum_v<V>) {
            using U = std::underlying_type_t<V>;
            if (j.is_string()) {
                auto value = FieldDetail::EnumValue(typeid(V), j.get<std::string>());
                // A name must be known, but a number is only checked against the range of the
                // underlying type, not against the list of names.
                if (!value) throw FieldError("", "unknown enum value \"" + j.get<std::string>() + "\"");
                v = static_cast<V>(*value);
            } else {
                U raw{};
                FieldCodec<U>::Read(j, raw, ctx);
                v = static_cast<V>(raw);
            }
        } else if constexpr (IsVector<V>::value) {
            if (!j.is_array()) FieldDetail::Mismatch("an array", j);
            // Filled aside and moved in at the end, so an error at a late element leaves v
            // untouched.
            V out;
            out.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // Each element starts value-initialised, not from the old element at that index.
                typename V::value_type e{};
                try {
                    FieldCodec<typename V::value_type>::Read(j[i], e, ctx);
                } catch (const FieldError& err) {
                    throw err.Prefixed(std::to_string(i));
                }
                out.push_back(std::move(e));
            }
            v = std::move(out);
        } else if constexpr (ReferenceField<V>) {
            using T = typename ReferenceTraits<V>::element_type;
            Object* o = FieldDetail::ReadReference(j, ctx);
            if (!o) {
                v = V(static_cast<T*>(nullptr));
                return;
            }
            T* typed = dynamic_cast<T*>(o);
            if (!typed) typed = FieldDetail::StandInAs<T>(*o);
            if (!typed) FieldDetail::WrongReferenceType(j, typeid(T).name());
            v = V(typed);
        } else if constexpr (Vec4Like<V> || Vec3Like<V> || Vec2Like<V> || ColorLike<V>) {
            constexpr size_t n = Vec2Like<V> ? 2 : Vec3Like<V> ? 3 : 4;
            if (!j.is_array() || j.size() != n)
                FieldDetail::Mismatch(n == 2 ? "an array of 2 numbers" : n == 3 ? "an array of 3 numbers"
                                                                               : "an array of 4 numbers",
                                      j);
            // All components are parsed before any is stored, so a bad third number does not leave
            // v half changed.
            float c[4] = {};
            for (size_t i = 0; i < n; ++i) {
                try {
                    c[i] = static_cast<float>(FieldDetail::ReadFloat(j[i]));
                } catch (const FieldError& err) {
                    throw err.Prefixed(std::to_string(i));
                }
            }
            // A type with both x, y, z, w and r, g, b, a is treated as a vector here, matching the
            // branch order in Write.
            if constexpr (ColorLike<V> && !Vec4Like<V>) {
                v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3];
            } else {
                v.x = c[0], v.y = c[1];
                if constexpr (!Vec2Like<V>) v.z = c[2];
                if constexpr (Vec4Like<V>) v.w = c[3];
            }
        } else {
            // Starts from the present value, so whatever ReadFields does not set keeps it, and v
            // is replaced only if nothing was thrown.
            V tmp = v;
            FieldDetail::ReadStruct(typeid(V), j, &tmp, ctx);
            v = std::move(tmp);
        }
    }

    static void Copy(const V& src, V& dst, const RefRemap& remap) {
        if constexpr (IsVector<V>::value) {
            // Elements are copied one by one so that references inside them are remapped. The
            // result is built aside, so src and dst may be the same vector.
            V out(src.size());
            for (size_t i = 0; i < src.size(); ++i) {
                // A separate local also suits std::vector<bool>, whose elements cannot be bound to
                // a bool&.
                typename V::value_type e{};
                FieldCodec<typename V::value_type>::Copy(src[i], e, remap);
                out[i] = std::move(e);
            }
            dst = std::move(out);
        } else if constexpr (ReferenceField<V>) {
            using T = typename ReferenceTraits<V>::element_type;
            T* target = const_cast<T*>(src.Get());
            Object* mapped = remap(target ? static_cast<Object*>(target) : nullptr);
            // If the mapped object is not a T, the copy holds an empty reference.
            dst = V(mapped ? dynamic_cast<T*>(mapped) : nullptr);
        } else if constexpr (std::is_class_v<V> && !std::is_same_v<V, std::string> && !Vec2Like<V> &&
                             !Vec3Like<V> && !Vec4Like<V> && !ColorLike<V>) {
            // Must come before CopyStruct: done afterwards, it would put the original references
            // back. It also carries over members outside the registry, and is the whole copy when
            // the type is not registered.
            dst = src;
            FieldDetail::CopyStruct(typeid(V), &src, &dst, remap);  // remaps references inside
        } else {
            dst = src;
        }
    }
};

}  // namespace Engine
