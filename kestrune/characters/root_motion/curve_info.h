#pragma once
// CurveInfo: one stored speed curve of a RootMotionCurveContainer: for an animator controller
// (by name) and stance, key times (forward speeds, ascending) and key values ("ForwardSpeed"
// parameter values).
#include <optional>
#include <string>
#include <vector>

#include "engine/entities/fixed_string.h"
#include "engine/math/animation_curve.h"

namespace Kestrune {

class CurveInfo {
public:
    CurveInfo() = default;
    CurveInfo(std::string name, bool isBattle) : _name(std::move(name)), _isBattle(isBattle) {}

    // The name as a fixed string; none when it is longer than 61 bytes (it never matches).
    std::optional<Engine::Entities::FixedString64> Name() const;
    const std::string& name() const { return _name; }
    bool IsBattle() const { return _isBattle; }
    const std::vector<float>& times() const { return _times; }
    const std::vector<float>& values() const { return _values; }

    // Stores the curve's key times and values (tangents are not kept).
    void SetCurve(const Engine::AnimationCurve& curve);

    std::string _name;
    bool _isBattle = false;
    std::vector<float> _times;
    std::vector<float> _values;
};

}  // namespace Kestrune
