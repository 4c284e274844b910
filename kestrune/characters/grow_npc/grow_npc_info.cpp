/*
 * Turns the values of a marker's event asset into its transform, obstacle box and model, and keeps
 * the marker on the ground. Start runs the whole sync once and SyncEventAsset can repeat it; the
 * keys and the model loader come from GrowNpcSetting, without which neither sync nor snapping
 * happens. The last loaded ids and names are kept so that a repeated sync does not rebuild an
 * unchanged model. Update works apart from this, comparing the pose with the one stored after the
 * last snap.
 */
#include "kestrune/characters/grow_npc/grow_npc_info.h"

#include <exception>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/text/format.h"
#include "kestrune/characters/grow_npc/grow_npc_mgr.h"
#include "kestrune/characters/grow_npc/grow_npc_setting.h"

namespace Kestrune::GrowNpc {
namespace {

using Engine::Vector3;

// Exact comparison on purpose: the stored pose is a plain copy, so an unmoved marker matches bit
// for bit and the smallest move counts.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Engine::Quaternion a, Engine::Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

void GrowNpcInfo::Start() {
    try {
        SyncEventAsset();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void GrowNpcInfo::SyncEventAsset() {
    GrowNpcSetting* setting = GrowNpcSetting::Instance();  // logs when the asset is not loaded
    if (!setting) return;
    SyncTransform(*setting);
    SyncObstacle(*setting);
    SyncModel(*setting);
}

void GrowNpcInfo::SyncTransform(const GrowNpcSetting& s) {
    const Engine::Object* asset = eventAsset.Get();
    Engine::Transform* t = transform();
    Vector3 v;
    // The lookup overwrites v even when it finds nothing, so only its result tells whether v may
    // be applied.
    if (GrowNpcMgr::TryGetEventAssetValue(asset, s.positionHash, v)) t->SetLocalPosition(v);
    if (GrowNpcMgr::TryGetEventAssetValue(asset, s.eulerAnglesHash, v)) t->SetLocalEulerAngles(v);
    if (GrowNpcMgr::TryGetEventAssetValue(asset, s.scaleHash, v)) t->SetLocalScale(v);
}

void GrowNpcInfo::SyncObstacle(const GrowNpcSetting& s) {
    const Engine::Object* asset = eventAsset.Get();
    // The results are not checked here: a missing value is written as 0, and two zeros mean no
    // obstacle.
    GrowNpcMgr::TryGetEventAssetValue(asset, s.obstacleWidthHash, _obstacleWidth);
    GrowNpcMgr::TryGetEventAssetValue(asset, s.obstacleLengthHash, _obstacleLength);
    _isObstacle = _obstacleWidth != 0 || _obstacleLength != 0;
    // Sizes are in hundredths: width 150 and length 80 give (1.5, 0, 0.8).
    _obstacleScale =
        _isObstacle ? Vector3(_obstacleWidth * 0.01f, 0, _obstacleLength * 0.01f) : Vector3::zero;
}

void GrowNpcInfo::SyncModel(GrowNpcSetting& s) {
    const std::shared_ptr<IGrowNpcLoader> loader = s.growNpcLoader();
    // Without a loader the marker keeps its present parent and model.
    if (!loader) return;
    if (growNpcKind == EGrowNpcKind::Decoration)
        SyncDecorationModel(s, *loader);
    else if (growNpcKind == EGrowNpcKind::SceneObject)
        SyncSceneObjectModel(s, *loader);
}

void GrowNpcInfo::SyncSceneObjectModel(const GrowNpcSetting& s, IGrowNpcLoader& loader) {
    transform()->SetParent(GrowNpcMgr::Instance()->SceneObjectRoot()->transform());
    const Engine::Object* asset = eventAsset.Get();
    int type = 0;
    GrowNpcMgr::TryGetEventAssetValue(asset, s.npcTypeHash, type);
    int id = 0;
    // The type decides which key holds the id; type 4 is loaded by name instead.
    switch (type) {
        case 1:
            GrowNpcMgr::TryGetEventAssetValue(asset, s.npcIdHash, id);
            break;
        case 3:
            GrowNpcMgr::TryGetEventAssetValue(asset, s.machineIdHash, id);
            break;
        case 4: {
            std::string name;
            GrowNpcMgr::TryGetEventAssetValue(asset, s.collectiNameHash, name);
            if (name == _objName) return;
            _objName = name;
            SetModel(loader.LoadModel(name, type));
            return;
        }
        default:
            return;  // 2 places nothing; unknown types load nothing
    }
    if (type == _npcType && id == _npcId) return;
    _npcType = type;
    _npcId = id;
    SetModel(loader.LoadModel(id, type));
}

void GrowNpcInfo::SyncDecorationModel(const GrowNpcSetting& s, IGrowNpcLoader& loader) {
    transform()->SetParent(GrowNpcMgr::Instance()->DecorationRoot()->transform());
    const Engine::Object* asset = eventAsset.Get();
    int type = 0;
    GrowNpcMgr::TryGetEventAssetValue(asset, s.decorationTypeHash, type);
    std::string name;
    if (type == 1) {
        int id = 0;
        GrowNpcMgr::TryGetEventAssetValue(asset, s.decorationIdHash, id);
        // With the default format, id 42 gives Breakable_00042.
        name = Engine::Strings::Format(s.decorationFormat, id);
    } else if (type == 0) {
        GrowNpcMgr::TryGetEventAssetValue(asset, s.decorationNameHash, name);
    } else {
        return;
    }
    // An unchanged name keeps the present model, which spares a destroy and a load.
    if (name == _objName) return;
    _objName = name;
    SetModel(loader.LoadModel(name, type));
}

void GrowNpcInfo::SetModel(Engine::GameObject* model) {
    // The old model goes first, so the one already shown must not be passed in again. Null just
    // removes it.
    if (Engine::GameObject* present = _modelObject.Get()) Engine::DestroyImmediate(present);
    _modelObject = model;
    if (model) model->transform()->SetParent(transform(), false);
}

GrowNpcInfo::Pose GrowNpcInfo::CurrentPose() const {
    const Engine::Transform* t = transform();
    return {t->position(), t->lossyScale(), t->rotation()};
}

bool GrowNpcInfo::MovedSinceSnap() const {
    // No stored pose counts as moved, so a marker snaps once even if it never moves.
    if (!_snappedPose) return true;
    const Pose now = CurrentPose();
    return !Same(now.position, _snappedPose->position) || !Same(now.scale, _snappedPose->scale) ||
           !Same(now.rotation, _snappedPose->rotation);
}

void GrowNpcInfo::Update() {
    if (Engine::Object* asset = eventAsset.Get())
        if (gameObject()->name() != asset->name()) gameObject()->SetName(asset->name());
    if (isCorrectPosition && MovedSinceSnap()) CorrectPosition();
}

void GrowNpcInfo::CorrectPosition() {
    GrowNpcSetting* setting = GrowNpcSetting::Instance();  // logs when the asset is not loaded
    // No pose is stored on this path, so the next frame tries again.
    if (!setting) return;
    Engine::Transform* t = transform();
    const Vector3 position = t->position();
    // For a marker at height 20 the ray runs from 520 down to -480, so ground above the marker is
    // found as well.
    const int n = Engine::Physics::RaycastAll(position + Vector3(0, kSnapRayHeight, 0), Vector3::down, _hits,
                                              kSnapRayLength, setting->correctPositionLayer);
    if (n > 0) {
        // Nearest is measured from the marker, not from the ray's start: at height 10 with hits at
        // 12 and 2, the distances are 2 and 8 and 12 wins.
        const Engine::RaycastHit* nearest = &_hits[0];
        for (const Engine::RaycastHit& h : _hits)
            if (Vector3::Distance(h.point, position) < Vector3::Distance(nearest->point, position))
                nearest = &h;
        t->SetPosition(nearest->point);
    }
    // Stored after the move, so the snap itself does not count as movement. It is stored without a
    // hit too, which saves a ray each frame while the marker stands still.
    _snappedPose = CurrentPose();
}

}  // namespace Kestrune::GrowNpc
