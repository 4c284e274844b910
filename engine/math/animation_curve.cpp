/*
 * Keeps keyframes sorted by time and interpolates between the two around a given time. Every edit
 * preserves that order, which the binary searches in Evaluate and AddKey rely on. The factory
 * functions only choose keys and tangents; the curve shape comes from Evaluate.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
bool TimeLess(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Keys with equal times are kept here, in the order given, whereas AddKey refuses them.
    std::stable_sort(keys_.begin(), keys_.end(), TimeLess);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope below divide by zero, so a single key holds the start
    // value.
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, tangent),
                          Keyframe(timeEnd, valueEnd, tangent, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // Both tangents are zero, so the curve leaves and arrives flat: from (0, 0) to (1, 10), time
    // 0.25 gives 1.5625, not 2.5.
    return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key later than time. Between the end keys it has a predecessor, and k0.time <= time <
    // k1.time keeps dt above zero. Among keys with equal times, k0 is the last one.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), TimeLess);
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    // Must come before the blend, where an infinite tangent would give infinity or NaN. The
    // segment holds k0's value until k1's time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. For Linear(0, 0, 2,
    // 10) at 0.5, s is 0.25 and the terms 1.40625 + 1.5625 - 0.46875 give 2.5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    // A refused key has no index, and a lone key has no neighbour to take a slope from.
    if (index < 0 || keys_.size() < 2) return index;
    auto slope = [this](std::size_t a, std::size_t b) {
        return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
    };
    std::size_t i = static_cast<std::size_t>(index);
    // Adding (1, 3) between (0, 0) and (2, 2) averages the slopes 3 and -1 to a tangent of 1.
    float m;
    if (i == 0)
        m = slope(0, 1);
    else if (i + 1 == keys_.size())
        m = slope(i - 1, i);
    else
        m = 0.5f * (slope(i - 1, i) + slope(i, i + 1));
    keys_[i].inTangent = keys_[i].outTangent = m;
    return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, TimeLess);
    if (at != keys_.end() && at->time == key.time) return -1;
    auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    Keyframe old = keys_[static_cast<std::size_t>(index)];
    // The old key goes first so that a move keeping the same time does not clash with itself. If
    // another key has the new time, the old one returns to its former index.
    keys_.erase(keys_.begin() + index);
    int at = AddKey(key);
    if (at < 0) {
        keys_.insert(keys_.begin() + index, old);
        return -1;
    }
    return at;
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

}  // namespace Engine
