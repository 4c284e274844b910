#pragma once
// Content form of an AnimationCurve: an array of keys, each [time, value] or
// [time, value, inTangent, outTangent]. Include before registering an AnimationCurve field.
#include "engine/math/animation_curve.h"
#include "engine/types/field_codec.h"

namespace Engine {

template <>
struct FieldCodec<AnimationCurve> {
    static nlohmann::json Write(const AnimationCurve& v, WriteContext& ctx);
    static void Read(const nlohmann::json& j, AnimationCurve& v, ReadContext& ctx);
    static void Copy(const AnimationCurve& src, AnimationCurve& dst, const RefRemap&) { dst = src; }
};

}  // namespace Engine
