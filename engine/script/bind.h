#pragma once
// Registration of what scripts see of a type, stored in its TypeInfo::script:
//
//   Bind<Foo>(registry)                 // Foo registered before; holding from its kind
//       .Method("Move", &Foo::Move)     // foo:Move(...)   (overloads: same name again)
//       .Static("Find", &Foo::Find)     // Foo.Find(...)
//       .Property("Speed", &Foo::speed, &Foo::SetSpeed)   // foo.Speed (read, write)
//       .Field("count", &Foo::count)    // a data member the type registry does not hold (fields
//                                       // registered with TypeBuilder::Field are seen already)
//       .Ctor<int, std::string>()       // Foo.New(1, "a")
//       .Operator("__add", [](const Foo& a, const Foo& b) { return a + b; });
//
// Methods take member functions or callables whose first parameter is the instance
// (T&, const T&, T*). Results that are std::tuple become several script results.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/script/class_stack.h"
#include "engine/script/function_traits.h"
#include "engine/types/type_registry.h"

namespace Engine::Script {

// A wrong instance for a member; the member's dispatcher names the member ("calling
// 'Engine.GameObject.SetActive' on a boolean value (use ':' to call methods)").
struct SelfError : ArgError {
    SelfError(const std::string& className, std::string whatItIs, std::string hint)
        : ArgError("calling '" + className + "' member on " + whatItIs + hint),
          what_(std::move(whatItIs)),
          hint_(std::move(hint)) {}
    std::string For(const std::string& member) const {
        return "calling '" + member + "' on " + what_ + hint_;
    }

private:
    std::string what_, hint_;
};

// Throws the error for the instance at index 1: not a box (box null), destroyed, or unrelated.
[[noreturn]] void ThrowBadSelf(lua_State* L, const TypeInfo& target, const Box* box);

// The instance at index 1, read as `box` (ToBox(L, 1)), as a pointer to `target`; throws for a
// destroyed object or a wrong self.
inline void* SelfPointer(lua_State* L, const TypeInfo& target, Box* box) {
    if (box == nullptr) ThrowBadSelf(L, target, nullptr);
    void* p = box->get(box);
    if (p == nullptr) ThrowBadSelf(L, target, box);
    if (box->cls->info != &target) {
        p = box->cls->info->Upcast(p, target);
        if (p == nullptr) ThrowBadSelf(L, target, box);
    }
    return p;
}

inline void* SelfPointer(lua_State* L, const TypeInfo& target) {
    return SelfPointer(L, target, ToBox(L, 1));
}

template <class T>
T& SelfOf(lua_State* L, const TypeInfo& target) {
    return *static_cast<T*>(SelfPointer(L, target));
}

// Pushes the message of an error thrown by a member of `set`, worded as the overload dispatcher
// words it (the member's name in argument errors). Returns -1.
int PushMemberError(lua_State* L, const OverloadSet& set, const std::exception& error);

// ScriptMember::direct for a callable of type Body: checks the argument count and runs the
// callable kept in the set; errors are raised from this frame with no C++ object alive.
template <class Body>
int DirectCall(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results;
    try {
        if (lua_gettop(L) > set->maxTop) ThrowArgError(L, set->maxTop + 1, "no value");  // extra arguments
        results = (*static_cast<const Body*>(set->direct))(L);
    } catch (const std::exception& e) {  // a Lua error unwinding through us keeps propagating
        results = PushMemberError(L, *set, e);
    }
    if (results < 0) return lua_error(L);
    return results;
}

// A method's call: Body takes the state and the box at index 1 (null when it is not one).
template <class Body>
struct SelfCall {
    Body body;
    int operator()(lua_State* L) const { return body(L, ToBox(L, 1)); }
};

// The box at index 1: one lookup when it is an instance of the set's own class.
inline Box* SelfBox(lua_State* L, const OverloadSet& set) {
    if (set.boxKey != nullptr)
        if (void* p = luaL_testudata(L, 1, set.boxKey)) return static_cast<Box*>(p);
    return ToBox(L, 1);
}

template <class Body>
int DirectMethodCall(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results;
    try {
        if (lua_gettop(L) > set->maxTop) ThrowArgError(L, set->maxTop + 1, "no value");  // extra arguments
        results = static_cast<const SelfCall<Body>*>(set->direct)->body(L, SelfBox(L, *set));
    } catch (const std::exception& e) {  // a Lua error unwinding through us keeps propagating
        results = PushMemberError(L, *set, e);
    }
    if (results < 0) return lua_error(L);
    return results;
}

namespace Detail {
template <class Tuple>
struct Unpack;
template <class... A>
struct Unpack<std::tuple<A...>> {
    // Script arguments taken: the parameter count, -1 when the last takes the rest.
    static constexpr int kArity = [] {
        if constexpr (sizeof...(A) == 0) return 0;
        else if constexpr (RestParameter<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>) return -1;
        else return static_cast<int>(sizeof...(A));
    }();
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

// The script type of a C++ parameter or result as text, for the script reference
// (ScriptMember::params). A Stack<T> may name its own with `static constexpr const char*
// kScriptType`; registered classes and enums are marked for the reader to resolve.
template <class T>
std::string TypeTextOf();
template <class T>
struct TypeText {
    static std::string Get() {
        if constexpr (std::is_void_v<T>) return "";
        else if constexpr (requires { Stack<T>::kScriptType; }) return Stack<T>::kScriptType;
        else if constexpr (RestParameter<T>) return "...";
        else if constexpr (std::is_same_v<T, bool>) return "boolean";
        else if constexpr (std::is_same_v<T, char>) return "string";
        else if constexpr (std::is_integral_v<T>) return "integer";
        else if constexpr (std::is_floating_point_v<T>) return "number";
        else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                           std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            return "string";
        else if constexpr (std::is_same_v<T, LuaFunction>) return "function";
        else if constexpr (std::is_same_v<T, LuaTable>) return "table";
        else if constexpr (std::is_same_v<T, LuaRef>) return "any";
        else if constexpr (std::is_pointer_v<T>) return TypeTextOf<std::remove_pointer_t<T>>();
        else if constexpr (std::is_class_v<T> || std::is_enum_v<T>) return std::string("\x01") + typeid(T).name() + "\x01";
        else return "any";
    }
};
template <>
struct TypeText<Bytes> {
    static std::string Get() { return "bytes"; }
};
template <class E, class A>
struct TypeText<std::vector<E, A>> {
    static std::string Get() { return TypeTextOf<E>() + "[]"; }
};
template <class E, size_t N>
struct TypeText<std::array<E, N>> {
    static std::string Get() { return TypeTextOf<E>() + "[]"; }
};
template <class V>
struct TypeText<std::optional<V>> {
    static std::string Get() { return TypeTextOf<V>() + "?"; }
};
template <class V>
struct TypeText<std::shared_ptr<V>> {
    static std::string Get() { return TypeTextOf<V>(); }
};
template <class V>
struct TypeText<Ref<V>> {
    static std::string Get() { return TypeTextOf<V>(); }
};
template <class R, class... A>
struct TypeText<std::function<R(A...)>> {
    static std::string Get() { return "function"; }
};
template <class... A>
struct TypeText<std::tuple<A...>> {
    static std::string Get() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + TypeTextOf<A>()), ...);
        return out;
    }
};
template <class T>
std::string TypeTextOf() {
    return TypeText<std::remove_cvref_t<T>>::Get();
}
template <class Tuple>
struct TypeTexts;
template <class... A>
struct TypeTexts<std::tuple<A...>> {
    static std::vector<std::string> Get() { return {TypeTextOf<A>()...}; }
};
}  // namespace Detail

template <class T>
class Bind {
public:
    explicit Bind(TypeRegistry& registry) : Bind(registry, DefaultHolding(registry.Get<T>())) {}
    Bind(TypeRegistry& registry, ScriptHolding holding) : info_(&registry.Get<T>()) {
        ScriptClass& s = info_->script;
        s.holding = holding;
        s.trivialValue = holding == ScriptHolding::Value && std::is_trivially_destructible_v<T>;
        constexpr bool kCopied =
            std::is_copy_constructible_v<T> && !std::is_abstract_v<T> && !std::is_base_of_v<Object, T>;
        if constexpr (kCopied) {
            if (holding == ScriptHolding::Value) {
                s.pushValue = [](lua_State* L, const void* v) { PushValue(L, *static_cast<const T*>(v)); };
                s.readValue = [](lua_State* L, int i, void* v) { *static_cast<T*>(v) = Stack<T>::Get(L, i); };
            }
        }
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
            m.arity = U::kArity;
            m.params = Detail::TypeTexts<typename Tr::Args>::Get();
            m.result = Detail::TypeTextOf<typename Tr::Result>();
            if (Tr::arity > 0) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
            SetMethodCall(m, [fn, target](lua_State* L, Box* box) {
                T& self = *static_cast<T*>(SelfPointer(L, *target, box));
                return U::template Call<typename Tr::Result>(
                    L, 2, [&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); });
            });
        } else {
            using Tr = DecayedTraits<F>;
            using Self = std::tuple_element_t<0, typename Tr::Args>;
            using U = Detail::Unpack<typename Detail::DropFirst<typename Tr::Args>::Type>;
            m.arity = U::kArity;
            m.params = Detail::TypeTexts<typename Detail::DropFirst<typename Tr::Args>::Type>::Get();
            m.result = Detail::TypeTextOf<typename Tr::Result>();
            if (Tr::arity > 1) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
            SetMethodCall(m, [fn, target](lua_State* L, Box* box) {
                T& self = *static_cast<T*>(SelfPointer(L, *target, box));
                return U::template Call<typename Tr::Result>(L, 2, [&](auto&&... a) -> decltype(auto) {
                    return fn(Detail::AsSelf<Self>(self), std::forward<decltype(a)>(a)...);
                });
            });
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
        m.result = Detail::TypeTextOf<std::invoke_result_t<G, T&>>();
        m.get = [getter, target](lua_State* L) {
            T& self = SelfOf<T>(L, *target);
            return PushResult(L, std::invoke(getter, self));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = Bare<std::tuple_element_t<std::is_member_function_pointer_v<S> ? 0 : 1,
                                                typename DecayedTraits<S>::Args>>;
            m.params = {Detail::TypeTextOf<V>()};
            m.set = [setter, target](lua_State* L) {
                T& self = SelfOf<T>(L, *target);
                std::invoke(setter, self, Arg<V>::Get(L, 2));
                return 0;
            };
        }
        return Add(std::move(m));
    }

    // A data member that the type registry does not hold (callbacks, script references, run-time
    // state). A field registered with TypeBuilder::Field is seen by scripts already: declaring it
    // here again throws std::logic_error.
    template <class V>
    Bind& Field(std::string_view name, V T::*member) {
        if (info_->FindField(name))
            throw std::logic_error("field '" + std::string(name) + "' of " + info_->fullName +
                                   " is registered already; scripts see it without Bind::Field");
        const TypeInfo* target = info_;
        ScriptMember m = Member(name, ScriptMemberKind::Property);
        m.dataField = true;
        m.result = Detail::TypeTextOf<V>();
        m.params = {m.result};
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
        m.result = Detail::TypeTextOf<std::invoke_result_t<G>>();
        m.get = [getter](lua_State* L) { return PushResult(L, getter()); };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = Bare<std::tuple_element_t<0, typename DecayedTraits<S>::Args>>;
            m.params = {Detail::TypeTextOf<V>()};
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

    // Registered types derived from T without script members of their own are seen as T's
    // holding, with their fields.
    Bind& DerivedVisible() {
        info_->script.derivedVisible = true;
        return *this;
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
        m.arity = U::kArity;
        m.params = Detail::TypeTexts<typename Tr::Args>::Get();
        m.result = Detail::TypeTextOf<typename Tr::Result>();
        if (Tr::arity > 0) m.accepts = [](lua_State* L, int first) { return U::Accepts(L, first); };
        SetCall(m, [fn = std::move(fn)](lua_State* L) {
            return U::template Call<typename Tr::Result>(L, 1, fn);
        });
    }

    // The member's call, with its direct form for a name that has no other overload.
    template <class Body>
    static void SetCall(ScriptMember& m, Body body) {
        m.call = std::move(body);
        m.direct = &DirectCall<Body>;
        m.directTarget = [](const std::function<int(lua_State*)>& call) -> const void* {
            return call.target<Body>();
        };
    }
    template <class Body>
    static void SetMethodCall(ScriptMember& m, Body body) {
        m.call = SelfCall<Body>{std::move(body)};
        m.direct = &DirectMethodCall<Body>;
        m.directTarget = [](const std::function<int(lua_State*)>& call) -> const void* {
            return call.target<SelfCall<Body>>();
        };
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
