/*
 * Turns a curve into an array of four-number keys and back. Reading gathers the keys in a local
 * vector and hands them over at the end, so an error in any key leaves the target curve as it was.
 */
#include "engine/content/animation_curve_codec.h"

#include <cmath>
#include <string>

namespace Engine {

nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : v.keys())
        keys.push_back({FieldDetail::WriteFloat(k.time), FieldDetail::WriteFloat(k.value),
                        FieldDetail::WriteFloat(k.inTangent), FieldDetail::WriteFloat(k.outTangent)});
    return keys;
}

void FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& v, ReadContext&) {
    if (!j.is_array()) FieldDetail::Mismatch("an array of curve keys", j);
    std::vector<Keyframe> keys;
    keys.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& k = j[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            throw FieldError("/" + std::to_string(i), "expected [time, value] or [time, value, inTangent, outTangent]");
        // A two-number key fills the first two places and keeps 0 for both tangents.
        float values[4] = {0, 0, 0, 0};
        for (size_t n = 0; n < k.size(); ++n) {
            try {
                values[n] = static_cast<float>(FieldDetail::ReadFloat(k[n]));
            } catch (const FieldError& e) {
                // Points the error at the number inside its key: the value of the fourth key gets
                // the prefix "3/1".
                throw e.Prefixed(std::to_string(i) + "/" + std::to_string(n));
            }
        }
        // Only the time is checked here; value and tangents are passed on as ReadFloat gave them.
        if (!std::isfinite(values[0])) throw FieldError("/" + std::to_string(i) + "/0", "a key time must be finite");
        keys.emplace_back(values[0], values[1], values[2], values[3]);
    }
    v.SetKeys(std::move(keys));
}

}  // namespace Engine
