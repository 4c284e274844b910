#pragma once
// The one registry of types that content, settings and scripts can name: name, base, factory,
// fields (content format and Instantiate copies), implemented interfaces and script members.
// Modules register through their own Register<Module>Types(TypeRegistry&) functions.
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/types/field_codec.h"
#include "engine/types/field_value.h"
#include "engine/types/script_member.h"

namespace Engine {

class Object;
class TypeInfo;

// One registered field of a type. `owner` points to an instance of the declaring type.
struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<nlohmann::json(const void* owner, WriteContext&)> write;
    std::function<void(const nlohmann::json&, void* owner, ReadContext&)> read;  // throws FieldError
    std::function<void(const void* src, void* dst, const RefRemap&)> copy;
    // Direct access without the content format: the value inside `owner` and its layout.
    std::function<void*(void* owner)> address;
    const ValueType* value = nullptr;
    // Scripts see the field as a read-write property of the same name unless hidden.
    bool scriptVisible = true;
};

class TypeInfo {
public:
    std::string name;      // short name: "KesResource"
    std::string fullName;  // dotted name: "Kestrune.Resource.KesResource"
    std::string assembly = "Kestrune";  // what a SerializedType stores as its assembly name
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    bool isObject = false;  // derives from Engine::Object (components, assets, game objects)
    bool isEnum = false;

    std::vector<FieldInfo> fields;  // declared by this type; base fields live in `base`

    // Factories; empty when the type cannot be made (abstract, no default constructor).
    std::function<std::unique_ptr<Object>()> makeObject;  // engine objects: components, assets
    std::function<std::shared_ptr<void>()> makeShared;    // plain objects; points to the type

    // Engine objects only: checked conversion from/to the Object base.
    std::function<void*(Object*)> fromObject;  // null when the object is not of this type
    std::function<Object*(void*)> toObject;

    // Cast of a pointer to this type into a pointer to `base`.
    std::function<void*(void*)> toBase;

    // Interface casts: shared_ptr to this type -> shared_ptr to the interface.
    std::map<std::type_index, std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>> interfaces;

    ScriptClass script;  // filled and read by the script binding layer

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    template <class I>
    bool Implements() const { return FindInterface(typeid(I)) != nullptr; }

    // The field `fieldName` of this type or a base (nullptr when unknown); `declaring` receives its type.
    const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** declaring = nullptr) const;
    // Every field, base fields first, with the type that declares it.
    std::vector<std::pair<const FieldInfo*, const TypeInfo*>> AllFields() const;

    // `self` points to an instance of this type; the result to its `ancestor` part (nullptr if unrelated).
    void* Upcast(void* self, const TypeInfo& ancestor) const;
    const void* Upcast(const void* self, const TypeInfo& ancestor) const {
        return Upcast(const_cast<void*>(self), ancestor);
    }

    // Whole-object field access over the type and its bases. ReadFields leaves missing fields
    // untouched and throws FieldError for an unknown key or a value of the wrong type.
    nlohmann::json WriteFields(const void* self, WriteContext& ctx) const;
    void ReadFields(const nlohmann::json& object, void* self, ReadContext& ctx) const;
    void CopyFields(const void* src, void* dst, const RefRemap& remap) const;

    // The cast to `iface` recorded on this type or a base; `declaring` receives that type.
    const std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>* FindInterface(
        std::type_index iface, const TypeInfo** declaring = nullptr) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    static TypeRegistry& Instance();

    // Registers T (Base = void for a root type; Base must be registered first). Registering a
    // type again returns a builder over the existing entry.
    template <class T, class Base = void>
    TypeBuilder<T> Register(std::string_view fullName);
    // Enums: values added with TypeBuilder<E>::Value are stored in script.enumValues.
    template <class E>
    TypeBuilder<E> RegisterEnum(std::string_view fullName);

    const TypeInfo* Find(std::string_view name) const;  // full name, else a unique short name
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Of() const { return Find(typeid(T)); }
    template <class T>
    TypeInfo& Get();  // mutable access for registration steps; throws when T is not registered

    std::vector<TypeInfo*> Types() const;  // in registration order
    std::vector<const TypeInfo*> DerivedFrom(const TypeInfo& base) const;

    // A new plain object of the named type as the interface I; null with `error` set when the
    // name is unknown, the type cannot be created or does not implement I.
    template <class I>
    std::shared_ptr<I> CreateShared(std::string_view name, std::string* error = nullptr) const;
    template <class I>
    std::shared_ptr<I> CreateShared(const TypeInfo& type, std::string* error = nullptr) const;

private:
    TypeInfo& Add(std::string_view fullName, std::type_index type, std::type_index base, bool& created);

    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, TypeInfo*, std::less<>> byFullName_;
    std::multimap<std::string, TypeInfo*, std::less<>> byShortName_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    TypeInfo& Info() const { return *info_; }

    // A data member read and written by the content format, copied by Instantiate and seen by
    // scripts as a read-write property of the same name (see Hidden).
    template <class V, class C = T>
        requires std::is_class_v<C>
    TypeBuilder& Field(std::string_view name, V C::*member) {
        const TypeInfo* declaring = nullptr;
        if (const FieldInfo* known = info_->FindField(name, &declaring)) {
            last_ = declaring == info_ ? known : nullptr;
            return *this;
        }
        FieldInfo f;
        f.name = std::string(name);
        f.type = typeid(V);
        f.address = [member](void* owner) -> void* {
            return &(static_cast<C*>(static_cast<T*>(owner))->*member);
        };
        f.value = &ValueTypeOf<V>();
        f.write = [member](const void* owner, WriteContext& ctx) {
            return FieldCodec<V>::Write(static_cast<const C*>(owner)->*member, ctx);
        };
        f.read = [member](const nlohmann::json& j, void* owner, ReadContext& ctx) {
            FieldCodec<V>::Read(j, static_cast<C*>(owner)->*member, ctx);
        };
        f.copy = [member](const void* src, void* dst, const RefRemap& remap) {
            FieldCodec<V>::Copy(static_cast<const C*>(src)->*member, static_cast<C*>(dst)->*member, remap);
        };
        info_->fields.push_back(std::move(f));
        last_ = &info_->fields.back();
        return *this;
    }

    // The field declared just before is not visible to scripts (content and copies keep it).
    TypeBuilder& Hidden() {
        if (last_) const_cast<FieldInfo*>(last_)->scriptVisible = false;
        return *this;
    }

    // Records that T implements the interface I (T must be created as a plain shared object).
    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, T>, "T does not derive from the interface");
        info_->interfaces[typeid(I)] = [](const std::shared_ptr<void>& p) -> std::shared_ptr<void> {
            std::shared_ptr<I> asInterface = std::static_pointer_cast<T>(p);
            return std::shared_ptr<void>(asInterface, static_cast<void*>(asInterface.get()));
        };
        return *this;
    }

    TypeBuilder& Assembly(std::string_view assembly) {
        info_->assembly = std::string(assembly);
        return *this;
    }

    // Replaces the default factory of an engine object.
    TypeBuilder& Factory(std::function<std::unique_ptr<Object>()> make) {
        info_->makeObject = std::move(make);
        return *this;
    }

    TypeBuilder& Value(std::string_view valueName, T value) requires std::is_enum_v<T> {
        for (const auto& [n, v] : info_->script.enumValues)
            if (n == valueName) return *this;
        info_->script.enumValues.emplace_back(std::string(valueName), static_cast<int64_t>(value));
        return *this;
    }

private:
    TypeInfo* info_;
    const FieldInfo* last_ = nullptr;
};

// ---- template definitions ----

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Register(std::string_view fullName) {
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base is not a base of T");
    bool created = false;
    TypeInfo& info = Add(fullName, typeid(T), typeid(Base), created);
    if (!created) return TypeBuilder<T>(info);

    if constexpr (!std::is_void_v<Base>) {
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        info.isObject = true;
        info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        info.toObject = [](void* p) -> Object* { return static_cast<T*>(p); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.makeObject = [] { return std::unique_ptr<Object>(new T()); };
    } else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.makeShared = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    }
    return TypeBuilder<T>(info);
}

template <class E>
TypeBuilder<E> TypeRegistry::RegisterEnum(std::string_view fullName) {
    static_assert(std::is_enum_v<E>);
    bool created = false;
    TypeInfo& info = Add(fullName, typeid(E), typeid(void), created);
    if (created) {
        info.isEnum = true;
        info.script.holding = ScriptHolding::Enum;
    }
    return TypeBuilder<E>(info);
}

template <class T>
TypeInfo& TypeRegistry::Get() {
    const TypeInfo* info = Of<T>();
    if (!info) throw std::logic_error(std::string("type not registered: ") + typeid(T).name());
    return const_cast<TypeInfo&>(*info);
}

template <class I>
std::shared_ptr<I> TypeRegistry::CreateShared(std::string_view name, std::string* error) const {
    const TypeInfo* info = Find(name);
    if (!info) {
        if (error) *error = "unknown type \"" + std::string(name) + "\"";
        return nullptr;
    }
    return CreateShared<I>(*info, error);
}

template <class I>
std::shared_ptr<I> TypeRegistry::CreateShared(const TypeInfo& type, std::string* error) const {
    const TypeInfo* declaring = nullptr;
    const auto* cast = type.FindInterface(typeid(I), &declaring);
    if (!cast) {
        if (error) *error = "type \"" + type.fullName + "\" does not implement the requested interface";
        return nullptr;
    }
    if (!type.makeShared) {
        if (error) *error = "type \"" + type.fullName + "\" cannot be created";
        return nullptr;
    }
    std::shared_ptr<void> made = type.makeShared();
    std::shared_ptr<void> asDeclaring(made, type.Upcast(made.get(), *declaring));
    std::shared_ptr<void> asInterface = (*cast)(asDeclaring);
    return std::shared_ptr<I>(asInterface, static_cast<I*>(asInterface.get()));
}

}  // namespace Engine
