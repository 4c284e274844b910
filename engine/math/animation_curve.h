#pragma once

#include <initializer_list>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

// Piecewise cubic Hermite curve over keyframes sorted by time. Before the first key and after the
// last the curve holds the end values. An infinite tangent makes the segment a step.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // 0 for an empty curve.
    float Evaluate(float time) const;
    // Index of the new key, or -1 when a key already has this time. The new key gets smooth
    // tangents from its neighbours at insertion (the mean of the adjacent segment slopes; the
    // adjacent slope at an end; flat when alone); the other keys keep theirs.
    int AddKey(float time, float value);
    // Adds the key with its own tangents.
    int AddKey(const Keyframe& key);
    // Replaces key index (re-sorted); returns its new index, or -1 for a bad index or a clash.
    int MoveKey(int index, const Keyframe& key);
    // Returns false for a bad index.
    bool RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
