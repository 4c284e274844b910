#pragma once
// Signature of member functions, function pointers and non-generic callables.
#include <tuple>
#include <type_traits>

namespace Engine::Script {

template <class R, class... A>
struct Signature {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr int arity = sizeof...(A);
};

template <class F>
struct FunctionTraits : FunctionTraits<decltype(&F::operator())> {};

template <class R, class... A>
struct FunctionTraits<R (*)(A...)> : Signature<R, A...> {};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : Signature<R, A...> {};

// Member functions: the class is exposed as Class; callables' operator() drops it.
#define KES_MEMBER_TRAITS(QUAL)                                          \
    template <class R, class C, class... A>                              \
    struct FunctionTraits<R (C::*)(A...) QUAL> : Signature<R, A...> {    \
        using Class = C;                                                 \
    };
KES_MEMBER_TRAITS()
KES_MEMBER_TRAITS(const)
KES_MEMBER_TRAITS(noexcept)
KES_MEMBER_TRAITS(const noexcept)
#undef KES_MEMBER_TRAITS

template <class F>
using DecayedTraits = FunctionTraits<std::decay_t<F>>;

}  // namespace Engine::Script
