#pragma once
// Registration of what scripts see of a type, stored in its TypeInfo::script:
//
//   Bind<Foo>(registry)                 // Foo registered before; holding from its kind
//       .Method("Move", &Foo::Move)     // foo:Move(...)   (overloads: same name again)
//       .Static("Find", &Foo::Find)     // Foo.Find(...)
//       .Property("Speed", &Foo::speed, &Foo::SetSpeed)   // foo.Speed (read, write)
//       .Field("count", &Foo::count)    // public field as a read-write field
//       .Ctor<int, std::string>()       // Foo.New(1, "a")
//       .Operator("__add", [](const Foo& a, const Foo& b) { return a + b; });
//
// Methods take member functions or callables whose first parameter is the instance
// (T&, const T&, T*). Results that are std::tuple become several script results.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/script/class_stack.h"
#include "engine/script/function_traits.h"
#include "engine/types/type_registry.h"

namespace Engine::Script {

// The instance at index 1 as T; throws a clear error for a destroyed object or a wrong self.
template <class T>
T& SelfOf(lua_State* L, const TypeInfo& target) {
    Box* box = ToBox(L, 1);
    if (box == nullptr)
        throw ArgError("calling '" + target.name + "' member on a " + luaL_typename(L, 1) +
                       " value (use ':' to call methods)");
    void* p = box->get(box);
    if (p == nullptr) throw ArgError("attempt to use a destroyed " + box->cls->scriptName);
    if (box->cls->info != &target) {
        p = box->cls->info->Upcast(p, target);
        if (p == nullptr) throw ArgError("calling '" + target.name + "' member on a " + box->cls->scriptName);
    }
    return *static_cast<T*>(p);
}

namespace Detail {
template <class Tuple>
struct Unpack;
template <class... A>
struct Unpack<std::tuple<A...>> {
    static bool Accepts(lua_State* L, int first) { return AcceptsArgs<A...>(L, first); }
    template <class R, class F>
    static int Call(lua_State* L, int first, F&& f) {
        return CallWithArgs<R, A...>(L, first, std::forward<F>(f));
    }
};
template <class Tuple>
struct DropFirst;
template <class H, class... A>
struct DropFirst<std::tuple<H, A...>> {
    using Type = std::tuple<A...>;
};
template <class P>
decltype(auto) AsSelf(auto& self) {
    if constexpr (std::is_pointer_v<P>) return &self;
    else return (self);
}
}  // namespace Detail

template <class T>
class Bind {
public:
    explicit Bind(TypeRegistry& registry) : Bind(registry, DefaultHolding(registry.Get<T>())) {}
    Bind(TypeRegistry& registry, ScriptHolding holding) : info_(&registry.Get<T>()) {
        ScriptClass& s = info_->script;
        s.holding = holding;
        s.trivialValue = holding == ScriptHolding::Value && std::is_trivially_destructible_v<T>;
        if (s.table.empty()) {
            auto dot = info_->fullName.rfind('.');
            if (dot != std::string::npos) s.table = info_->fullName.substr(0, dot);
        }
    }

    // The dotted script table that holds the class ("" = global).
    Bind& Table(std::string_view table) {
        info_->script.table = std::string(table);
        return *this;
    }

    template <class F>
    Bind& Method(std::string_view name, F fn) {
        const TypeInfo* target = info_;
        ScriptMember m = Member(name, ScriptMemberKind::Method);
        if constexpr (std::is_member_function_pointer_v<F>) {
            using Tr = FunctionTraits<F>;
            using U = Detail::Unpack<typename Tr::Args>;
            m.arity = Tr::arity;
            if (Tr::arity > 0) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
            m.call = [fn, target](lua_State* L) {
                T& self = SelfOf<T>(L, *target);
                return U::template Call<typename Tr::Result>(
                    L, 2, [&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); });
            };
        } else {
            using Tr = DecayedTraits<F>;
            using Self = std::tuple_element_t<0, typename Tr::Args>;
            using U = Detail::Unpack<typename Detail::DropFirst<typename Tr::Args>::Type>;
            m.arity = Tr::arity - 1;
            if (Tr::arity > 1) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
            m.call = [fn, target](lua_State* L) {
                T& self = SelfOf<T>(L, *target);
                return U::template Call<typename Tr::Result>(L, 2, [&](auto&&... a) -> decltype(auto) {
                    return fn(Detail::AsSelf<Self>(self), std::forward<decltype(a)>(a)...);
                });
            };
        }
        return Add(std::move(m));
    }

    template <class F>
    Bind& Static(std::string_view name, F fn) {
        ScriptMember m = Member(name, ScriptMemberKind::StaticMethod);
        Callable(m, std::move(fn));
        return Add(std::move(m));
    }

    // Class.New(...) making a T from the arguments (shared objects and values).
    template <class... A>
    Bind& Ctor() {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are made by the engine: use Ctor(factory)");
        ScriptMember m = Member("New", ScriptMemberKind::Constructor);
        if (info_->script.holding == ScriptHolding::Value)
            Callable(m, [](A... a) { return T(std::forward<A>(a)...); });
        else
            Callable(m, [](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
        return Add(std::move(m));
    }
    template <class F>
    Bind& Ctor(F factory) {
        ScriptMember m = Member("New", ScriptMemberKind::Constructor);
        Callable(m, std::move(factory));
        return Add(std::move(m));
    }

    // Operators: "__add", "__sub", "__mul", "__div", "__unm", "__eq", "__lt", "__le", "__tostring",
    // "__concat", "__len"; operands as the callable's parameters.
    template <class F>
    Bind& Operator(std::string_view name, F fn) {
        ScriptMember m = Member(name, ScriptMemberKind::Operator);
        Callable(m, std::move(fn));
        return Add(std::move(m));
    }

    // Getter: member function or callable (const T&) -> V; setter: member function or callable
    // (T&, V), or nullptr for read-only.
    template <class G, class S = std::nullptr_t>
    Bind& Property(std::string_view name, G getter, S setter = nullptr) {
        const TypeInfo* target = info_;
        ScriptMember m = Member(name, ScriptMemberKind::Property);
        m.get = [getter, target](lua_State* L) {
            T& self = SelfOf<T>(L, *target);
            return PushResult(L, std::invoke(getter, self));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = Bare<std::tuple_element_t<std::is_member_function_pointer_v<S> ? 0 : 1,
                                                typename DecayedTraits<S>::Args>>;
            m.set = [setter, target](lua_State* L) {
                T& self = SelfOf<T>(L, *target);
                std::invoke(setter, self, Arg<V>::Get(L, 2));
                return 0;
            };
        }
        return Add(std::move(m));
    }

    template <class V>
    Bind& Field(std::string_view name, V T::*member) {
        const TypeInfo* target = info_;
        ScriptMember m = Member(name, ScriptMemberKind::Property);
        m.get = [member, target](lua_State* L) {
            Script::Push(L, SelfOf<T>(L, *target).*member);
            return 1;
        };
        m.set = [member, target](lua_State* L) {
            T& self = SelfOf<T>(L, *target);
            self.*member = Script::Get<V>(L, 2);
            return 0;
        };
        return Add(std::move(m));
    }

    // Static property: getter () -> V, setter (V) or nullptr.
    template <class G, class S = std::nullptr_t>
    Bind& StaticProperty(std::string_view name, G getter, S setter = nullptr) {
        ScriptMember m = Member(name, ScriptMemberKind::StaticProperty);
        m.get = [getter](lua_State* L) { return PushResult(L, getter()); };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = Bare<std::tuple_element_t<0, typename DecayedTraits<S>::Args>>;
            m.set = [setter](lua_State* L) {
                setter(Arg<V>::Get(L, 2));
                return 0;
            };
        }
        return Add(std::move(m));
    }

    template <class V>
    Bind& StaticField(std::string_view name, V* variable) {
        if constexpr (std::is_const_v<V>)
            return StaticProperty(name, [variable] { return *variable; });
        else
            return StaticProperty(name, [variable] { return *variable; }, [variable](Bare<V> v) { *variable = std::move(v); });
    }

    TypeInfo& Info() const { return *info_; }

private:
    static ScriptHolding DefaultHolding(const TypeInfo& info) {
        if (info.isEnum) return ScriptHolding::Enum;
        return info.isObject ? ScriptHolding::EngineRef : ScriptHolding::Shared;
    }

    static ScriptMember Member(std::string_view name, ScriptMemberKind kind) {
        ScriptMember m;
        m.name = std::string(name);
        m.kind = kind;
        return m;
    }

    // Arguments from index 1.
    template <class F>
    static void Callable(ScriptMember& m, F fn) {
        using Tr = DecayedTraits<F>;
        using U = Detail::Unpack<typename Tr::Args>;
        m.arity = Tr::arity;
        if (Tr::arity > 0) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
        m.call = [fn = std::move(fn)](lua_State* L) { return U::template Call<typename Tr::Result>(L, 1, fn); };
    }

    Bind& Add(ScriptMember m) {
        info_->script.members.push_back(std::move(m));
        return *this;
    }

    TypeInfo* info_;
};

// Enums as tables of integers: the values come from TypeBuilder<E>::Value.
template <class E>
void BindEnum(TypeRegistry& registry, std::string_view table = {}) {
    TypeInfo& info = registry.Get<E>();
    info.script.holding = ScriptHolding::Enum;
    if (!table.empty()) info.script.table = std::string(table);
    else if (auto dot = info.fullName.rfind('.'); dot != std::string::npos && info.script.table.empty())
        info.script.table = info.fullName.substr(0, dot);
}

}  // namespace Engine::Script
