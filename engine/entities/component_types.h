#pragma once
// Component types of the entity world, each with a small id (at most kMaxComponentTypes per
// process). A type is, by its shape:
//   - a tag: an empty struct; it has no storage, only its bit in the archetype's mask;
//   - a value component: trivially copyable data, stored in contiguous arrays and readable by
//     parallel passes;
//   - a managed component: anything else (references to engine objects, callbacks); stored the
//     same way but only used on the main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine::Entities {

inline constexpr int kMaxComponentTypes = 64;
using ComponentMask = uint64_t;

enum class ComponentKind : uint8_t { Tag, Value, Managed };

struct ComponentTypeInfo {
    std::string name;
    size_t size = 0;
    size_t align = 1;
    ComponentKind kind = ComponentKind::Value;
    // Construct at dst from src (moving), and destroy; unused for tags; plain copies for values.
    void (*moveConstruct)(void* dst, void* src) = nullptr;
    void (*destroy)(void* p) = nullptr;
};

template <class T>
constexpr ComponentKind KindOf() {
    if constexpr (std::is_empty_v<T>)
        return ComponentKind::Tag;
    else if constexpr (std::is_trivially_copyable_v<T>)
        return ComponentKind::Value;
    else
        return ComponentKind::Managed;
}

// Value components and tags: what a parallel pass may touch.
template <class T>
concept PlainComponent = KindOf<std::remove_const_t<T>>()
!= ComponentKind::Managed;

namespace Detail {
int RegisterComponentType(ComponentTypeInfo info);  // throws std::length_error past the limit
}

const ComponentTypeInfo& ComponentInfo(int typeId);

template <class T>
int ComponentTypeId() {
    using U = std::remove_cvref_t<T>;
    static_assert(std::is_default_constructible_v<U> && std::is_move_constructible_v<U>,
                  "components are default-constructible and movable");
    static const int id = [] {
        ComponentTypeInfo info;
        info.name = typeid(U).name();
        info.kind = KindOf<U>();
        info.size = std::is_empty_v<U> ? 0 : sizeof(U);
        info.align = alignof(U);
        if constexpr (!std::is_empty_v<U>) {
            info.moveConstruct = [](void* dst, void* src) { new (dst) U(std::move(*static_cast<U*>(src))); };
            info.destroy = [](void* p) { static_cast<U*>(p)->~U(); };
        }
        return Detail::RegisterComponentType(std::move(info));
    }();
    return id;
}

template <class T>
ComponentMask MaskOf() {
    return ComponentMask(1) << ComponentTypeId<T>();
}
template <class... T>
ComponentMask MaskOfAll() {
    return (ComponentMask(0) | ... | MaskOf<T>());
}

}  // namespace Engine::Entities
