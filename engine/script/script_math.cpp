/*
 * Makes the math types usable from scripts in two stages: their components are first registered as
 * fields in the TypeRegistry, then each type is bound as a value type with constructors, statics
 * and operators. Vector2, Vector3 and Vector4 get their common arithmetic from one template, while
 * the quaternion, color and integer vector list their own operators. Where a name is bound more
 * than once, the overload is chosen by argument count and types. Nothing is kept here between
 * calls; the results go into the registry passed in.
 */
#include "engine/script/script_math.h"

#include <fmt/format.h>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/math/vector_int.h"
#include "engine/script/bind.h"

namespace Engine::Script {
namespace {

// + - unary- ==, * and / by a number, tostring; shared by the vector types.
template <class V>
void VectorOperators(Bind<V>& b) {
    // V must offer every operation named here, including static Dot and Lerp. __mul is bound twice
    // because Lua passes operands in source order: v * 2 arrives as (V, float) and 2 * v as
    // (float, V). __eq compares components through V's own ==, whereas the identity of a value box
    // is the box itself, which would make two equal copies differ. Distance of (1, 1) and (4, 5)
    // is the magnitude of (-3, -4).
    b.Operator("__add", [](const V& x, const V& y) { return x + y; })
        .Operator("__sub", [](const V& x, const V& y) { return x - y; })
        .Operator("__unm", [](const V& x) { return -x; })
        .Operator("__mul", [](const V& x, float s) { return x * s; })
        .Operator("__mul", [](float s, const V& x) { return x * s; })
        .Operator("__div", [](const V& x, float s) { return x / s; })
        .Operator("__eq", [](const V& x, const V& y) { return x == y; })
        .Property("magnitude", [](const V& v) { return v.magnitude(); })
        .Property("sqrMagnitude", [](const V& v) { return v.sqrMagnitude(); })
        .Property("normalized", [](const V& v) { return v.normalized(); })
        .Static("Dot", [](const V& x, const V& y) { return V::Dot(x, y); })
        .Static("Distance", [](const V& x, const V& y) { return (x - y).magnitude(); })
        .Static("Lerp", [](const V& x, const V& y, float t) { return V::Lerp(x, y, t); });
}

}  // namespace

// The components are registered fields (the content format keeps its array form for these types).
void RegisterScriptMathTypes(TypeRegistry& registry) {
    registry.Register<Vector2>("Vector2").Field("x", &Vector2::x).Field("y", &Vector2::y);
    registry.Register<Vector3>("Vector3")
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z);
    registry.Register<Vector4>("Vector4")
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
    registry.Register<Quaternion>("Quaternion")
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
    registry.Register<Color>("Color")
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
    registry.Register<Vector2Int>("Vector2Int").Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);

    Bind<Vector2> v2(registry, ScriptHolding::Value);
    v2.Table("").Ctor<>().Ctor<float, float>();
    v2.StaticProperty("zero", [] { return Vector2(); }).StaticProperty("one", [] { return Vector2(1, 1); });
    // Rounded for display, so the text does not restore the value: (1, 0.126) prints as (1.00,
    // 0.13).
    v2.Operator("__tostring", [](const Vector2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); });
    VectorOperators(v2);

    Bind<Vector3> v3(registry, ScriptHolding::Value);
    v3.Table("").Ctor<>().Ctor<float, float>().Ctor<float, float, float>();
    // The constants are returned by value, so a script that changes the vector it received leaves
    // Vector3::zero and the others untouched. Set is different: it takes a non-const reference and
    // changes the script's own instance in place.
    v3.StaticProperty("zero", [] { return Vector3::zero; })
        .StaticProperty("one", [] { return Vector3::one; })
        .StaticProperty("up", [] { return Vector3::up; })
        .StaticProperty("forward", [] { return Vector3::forward; })
        .StaticProperty("right", [] { return Vector3::right; })
        .Static("Cross", [](const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); })
        .Method("Set", [](Vector3& v, float x, float y, float z) { v.Set(x, y, z); })
        .Operator("__tostring",
                  [](const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); });
    VectorOperators(v3);

    Bind<Vector4> v4(registry, ScriptHolding::Value);
    v4.Table("").Ctor<>().Ctor<float, float, float, float>();
    v4.Operator("__tostring", [](const Vector4& v) {
        return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
    });
    VectorOperators(v4);

    Bind<Quaternion> q(registry, ScriptHolding::Value);
    q.Table("").Ctor<>().Ctor<float, float, float, float>();
    // Euler accepts three numbers or one Vector3. For q * v Lua consults the left operand's
    // metatable first, so the call lands here and not in the __mul of Vector3; the second overload
    // then applies the quaternion to the vector.
    q.StaticProperty("identity", [] { return Quaternion::identity; })
        .Static("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .Static("Euler", [](const Vector3& e) { return Quaternion::Euler(e); })
        .Operator("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Operator("__mul", [](const Quaternion& a, const Vector3& v) { return a * v; })
        .Operator("__eq", [](const Quaternion& a, const Quaternion& b) { return a == b; })
        .Operator("__tostring", [](const Quaternion& v) {
            return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", v.x, v.y, v.z, v.w);
        });

    Bind<Color> c(registry, ScriptHolding::Value);
    c.Table("").Ctor<>().Ctor<float, float, float>().Ctor<float, float, float, float>();
    // Color has its own list, not VectorOperators, which would also require magnitude, Dot and the
    // like. Its __mul additionally takes two colors, so c * c, c * 2 and 2 * c all resolve.
    c.Operator("__add", [](const Color& x, const Color& y) { return x + y; })
        .Operator("__sub", [](const Color& x, const Color& y) { return x - y; })
        .Operator("__mul", [](const Color& x, const Color& y) { return x * y; })
        .Operator("__mul", [](const Color& x, float s) { return x * s; })
        .Operator("__mul", [](float s, const Color& x) { return x * s; })
        .Operator("__div", [](const Color& x, float s) { return x / s; })
        .Operator("__eq", [](const Color& x, const Color& y) { return x == y; })
        .Operator("__tostring", [](const Color& v) {
            // Color(1, 0.5, 0, 1) prints as RGBA(1.000, 0.500, 0.000, 1.000).
            return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", v.r, v.g, v.b, v.a);
        });

    Bind<Vector2Int> v2i(registry, ScriptHolding::Value);
    v2i.Table("").Ctor<>().Ctor<int, int>();
    // Only equality and text are bound by hand here; the components are ints, so they print
    // without decimals.
    v2i.Operator("__eq", [](const Vector2Int& x, const Vector2Int& y) { return x == y; })
        .Operator("__tostring", [](const Vector2Int& v) { return fmt::format("({}, {})", v.x, v.y); });
}

}  // namespace Engine::Script
