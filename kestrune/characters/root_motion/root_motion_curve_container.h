#pragma once
// RootMotionCurveContainer: the asset "RootMotionCurveContainer" (a settings document of this
// type) holding the speed curves of every animator controller, normal and battle. A curve is
// built from its stored keys on its first lookup and kept; lookups of built curves are two map
// lookups.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/entities/fixed_string.h"
#include "engine/math/animation_curve.h"
#include "kestrune/characters/root_motion/curve_info.h"

namespace Kestrune {

class RootMotionCurveContainer final : public Engine::SettingsAsset {
public:
    using Key = Engine::Entities::FixedString64;

    // The curve of (name, isBattle) at speed; 0 when there is none.
    float GetThreshold(const Key& curveName, float speed, bool isBattle);
    // The built curve of the pair, building it from the first matching CurveInfo; null when none.
    const Engine::AnimationCurve* GetCruve(const Key& curveName, bool isBattle);
    // Builds the curve of a stored entry (piecewise linear through its keys, end values held;
    // keys whose time does not ascend are skipped) and keeps it unless the pair has one already.
    void AddCurve(const CurveInfo& info);
    // Authoring: sets the curve of the first entry of (name, isBattle), appending an entry when
    // none exists. Throws std::length_error for a name longer than 61 bytes.
    void Add(const Key& curveName, bool isBattle, const Engine::AnimationCurve& curve);

    std::vector<CurveInfo> _curveInfos;

private:
    struct Pair {
        std::array<std::unique_ptr<Engine::AnimationCurve>, 2> byBattle;
    };
    std::unordered_map<Key, Pair> _curveTable;
};

}  // namespace Kestrune
