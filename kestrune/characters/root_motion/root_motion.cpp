/*
 * Turns stored key times and values into evaluable curves and answers speed lookups from them. The
 * load callback keeps the container asset, and the static GetThreshold forwards to it. The
 * container looks in its table of built curves first and otherwise scans the stored entries,
 * building the match once. The table belongs to the container and is filled only through AddCurve.
 */
#include <stdexcept>

#include "kestrune/characters/root_motion/curve_info.h"
#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "kestrune/characters/root_motion/root_motion_curve_container.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune {

using Engine::AnimationCurve;
using Engine::Entities::FixedString64;

std::optional<FixedString64> CurveInfo::Name() const {
    if (!FixedString64::Fits(_name)) return std::nullopt;
    return FixedString64(_name);
}

void CurveInfo::SetCurve(const AnimationCurve& curve) {
    _times.clear();
    _values.clear();
    for (const auto& k : curve.keys()) {
        _times.push_back(k.time);
        _values.push_back(k.value);
    }
}

float RootMotionCurveContainer::GetThreshold(const Key& curveName, float speed, bool isBattle) {
    if (auto it = _curveTable.find(curveName); it != _curveTable.end())
        if (const auto& c = it->second.byBattle[isBattle ? 1 : 0]) return c->Evaluate(speed);
    const AnimationCurve* curve = GetCruve(curveName, isBattle);
    return curve ? curve->Evaluate(speed) : 0.0f;
}

// The returned pointer stays owned by the table. It survives a rehash because the curve sits
// behind a unique_ptr, and AddCurve does not replace a filled slot.
const AnimationCurve* RootMotionCurveContainer::GetCruve(const Key& curveName, bool isBattle) {
    if (auto it = _curveTable.find(curveName); it != _curveTable.end())
        if (const auto& c = it->second.byBattle[isBattle ? 1 : 0]) return c.get();
    for (const CurveInfo& info : _curveInfos) {
        if (info.IsBattle() != isBattle) continue;
        if (info.name() != curveName.view()) continue;
        // A name equal to a Key also fits one, so AddCurve cannot return early here and the slot
        // read next is filled.
        AddCurve(info);
        return _curveTable[curveName].byBattle[isBattle ? 1 : 0].get();
    }
    // A miss is not remembered: the next call scans again and so finds an entry added meanwhile.
    return nullptr;
}

void RootMotionCurveContainer::AddCurve(const CurveInfo& info) {
    const std::optional<Key> name = info.Name();
    if (!name) return;
    // Piecewise linear through the keys: each key's tangents are the slopes of its two segments
    // (a Hermite segment whose end tangents equal its chord is a straight line), so a speed maps
    // exactly between keys; beyond the ends the end values hold.
    const auto& t = info.times();
    const auto& v = info.values();
    // The two lists are stored separately and may differ in length; the unpaired tail is ignored.
    const size_t n = std::min(t.size(), v.size());
    // Reads element a + 1, so callers must keep a + 1 below n. The dt test avoids dividing by
    // zero.
    auto slope = [&](size_t a) {
        const float dt = t[a + 1] - t[a];
        return dt > 0 ? (v[a + 1] - v[a]) / dt : 0.0f;
    };
    std::vector<Engine::Keyframe> keys;
    for (size_t i = 0; i < n; ++i) {
        if (!keys.empty() && !(t[i] > keys.back().time)) continue;  // times must ascend
        // With times 0, 2, 4 and values 0, 1, 3, the middle key gets tangents 0.5 and 1, and speed
        // 3 evaluates to 2. The outer tangents of the first and last key are 0.
        keys.emplace_back(t[i], v[i], i > 0 ? slope(i - 1) : 0.0f, i + 1 < n ? slope(i) : 0.0f);
    }
    auto curve = std::make_unique<AnimationCurve>(std::move(keys));
    auto& slot = _curveTable[*name].byBattle[info.IsBattle() ? 1 : 0];
    if (!slot) slot = std::move(curve);
}

void RootMotionCurveContainer::Add(const Key& curveName, bool isBattle, const AnimationCurve& curve) {
    for (CurveInfo& info : _curveInfos) {
        if (info.IsBattle() == isBattle && info.name() == curveName.view()) {
            info.SetCurve(curve);
            return;
        }
    }
    _curveInfos.emplace_back(curveName.ToString(), isBattle);
    _curveInfos.back().SetCurve(curve);
}

// Holds no state; its fixed address merely identifies the user of the load.
const KesRootMotion* KesRootMotion::instance() {
    static const KesRootMotion one;
    return &one;
}

void KesRootMotion::Initialize() {
    Resource::KesResource::Load(kAssetName, Resource::ResourceUser(static_cast<const void*>(instance())),
                                OnLoadCurveContainer);
}

void KesRootMotion::OnLoadCurveContainer(const Resource::ResourceRef& resource,
                                         const Resource::ResourceArgs&) {
    if (!resource.info) return;
    Engine::Object* asset = resource.info->Resource.Get();
    if (!asset) return;
    // A failed cast stores null, so an asset of another type also drops the earlier container and
    // thresholds return to 0.
    _rootMotionCurveContainer = dynamic_cast<RootMotionCurveContainer*>(asset);
}

float KesRootMotion::GetThreshold(const FixedString64& curveName, float speed, bool isBattle) {
    RootMotionCurveContainer* c = _rootMotionCurveContainer.Get();
    return c ? c->GetThreshold(curveName, speed, isBattle) : 0.0f;
}

}  // namespace Kestrune
