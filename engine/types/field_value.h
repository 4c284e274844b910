#pragma once
// How a registered field's value is laid out, for code that reads and writes fields without
// knowing their C++ type (the script binding layer). One static descriptor per value type,
// made from the same shapes the content format knows (see field_codec.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/types/field_codec.h"

namespace Engine {

class Object;

enum class ValueKind : uint8_t {
    Bool,
    Integer,    // size, isSigned
    Float,      // size
    String,     // std::string
    Enum,       // size, isSigned of the underlying integer
    Reference,  // Ref<T>: element, getObject, setObject
    Vector,     // std::vector<E>: elementType, count, at, assign
    Class,      // any other class (math values, nested structs, SerializedType): edit
};

struct ValueType {
    ValueKind kind = ValueKind::Class;
    std::type_index type = typeid(void);  // the C++ type of the value
    uint8_t size = 0;                     // Integer, Float, Enum: bytes of the number
    bool isSigned = false;                // Integer, Enum

    // Reference: the referenced class; the object held (null when none or destroyed); a checked
    // store (false, and nothing stored, when the object is not of the referenced class).
    std::type_index element = typeid(void);
    Object* (*getObject)(const void* value) = nullptr;
    bool (*setObject)(void* value, Object* object) = nullptr;

    // Vector: the element type, the element count and element i; `assign` makes `count`
    // default elements, lets `fill` write each, then replaces the value (unchanged when fill throws).
    const ValueType* elementType = nullptr;
    size_t (*count)(const void* value) = nullptr;
    const void* (*at)(const void* value, size_t i) = nullptr;
    void (*assign)(void* value, size_t count, void* context,
                   void (*fill)(void* context, size_t i, void* element)) = nullptr;

    // Class: lets `change` modify a copy of the value, then stores the copy (unchanged when
    // change throws).
    void (*edit)(void* value, void* context, void (*change)(void* context, void* copy)) = nullptr;
};

template <class V>
const ValueType& ValueTypeOf();

namespace ValueDetail {

template <class V>
ValueType Make() {
    ValueType t;
    t.type = typeid(V);
    if constexpr (std::is_same_v<V, bool>) {
        t.kind = ValueKind::Bool;
    } else if constexpr (std::is_integral_v<V>) {
        t.kind = ValueKind::Integer;
        t.size = sizeof(V);
        t.isSigned = std::is_signed_v<V>;
    } else if constexpr (std::is_floating_point_v<V>) {
        static_assert(sizeof(V) == 4 || sizeof(V) == 8, "float or double");
        t.kind = ValueKind::Float;
        t.size = sizeof(V);
    } else if constexpr (std::is_same_v<V, std::string>) {
        t.kind = ValueKind::String;
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        t.kind = ValueKind::Enum;
        t.size = sizeof(U);
        t.isSigned = std::is_signed_v<U>;
    } else if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        t.kind = ValueKind::Vector;
        t.elementType = &ValueTypeOf<E>();
        t.count = [](const void* v) { return static_cast<const V*>(v)->size(); };
        t.at = [](const void* v, size_t i) -> const void* { return &(*static_cast<const V*>(v))[i]; };
        t.assign = [](void* v, size_t n, void* context, void (*fill)(void*, size_t, void*)) {
            V made(n);
            for (size_t i = 0; i < n; ++i) fill(context, i, &made[i]);
            *static_cast<V*>(v) = std::move(made);
        };
    } else if constexpr (ReferenceField<V>) {
        using T = typename ReferenceTraits<V>::element_type;
        t.kind = ValueKind::Reference;
        t.element = typeid(T);
        t.getObject = [](const void* v) -> Object* {
            T* target = static_cast<const V*>(v)->Get();
            return target ? static_cast<Object*>(target) : nullptr;
        };
        t.setObject = [](void* v, Object* o) {
            T* typed = o ? dynamic_cast<T*>(o) : nullptr;
            if (o && !typed) return false;
            *static_cast<V*>(v) = V(typed);
            return true;
        };
    } else {
        static_assert(std::is_class_v<V>, "no layout for this field type");
        t.kind = ValueKind::Class;
        t.edit = [](void* v, void* context, void (*change)(void*, void*)) {
            V copy = *static_cast<const V*>(v);
            change(context, &copy);
            *static_cast<V*>(v) = std::move(copy);
        };
    }
    return t;
}

}  // namespace ValueDetail

template <class V>
const ValueType& ValueTypeOf() {
    static const ValueType type = ValueDetail::Make<V>();
    return type;
}

}  // namespace Engine
