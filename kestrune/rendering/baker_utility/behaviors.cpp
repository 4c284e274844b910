/*
 * Drives components through a two-step start-up and keeps a table of them by name. BaseBehavior
 * only moves its state forward: Awake takes it to FirstInited, Start goes through DoInit to
 * SecondInited, and Update stays idle until that point. Singletons::Clear removes entries by way
 * of Destroy, on the one table that m_singletons holds.
 */
#include "kestrune/rendering/baker_utility/behaviors.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"

namespace mbk::util {

void BaseBehavior::Awake() {
    // Cached before the first hook runs, so OnInitFirst can already use m_transform.
    m_transform = transform();
    if (m_initState == InitState::NothingInited) {
        OnInitFirst();
        m_initState = InitState::FirstInited;
    }
}

void BaseBehavior::Start() {
    DoInit(InitState::SecondInited);
}

void BaseBehavior::Update() {
    if (m_initState == InitState::SecondInited) OnUpdate();
}

// The two checks run in order, so SecondInited on a fresh object runs both hooks, while a repeated
// call matches neither. The state advances after each hook returns.
void BaseBehavior::DoInit(InitState targetState) {
    if (m_initState == InitState::NothingInited && targetState >= InitState::FirstInited) {
        OnInitFirst();
        m_initState = InitState::FirstInited;
    }
    if (m_initState == InitState::FirstInited && targetState > InitState::FirstInited) {
        OnInitSecond();
        m_initState = InitState::SecondInited;
    }
}

void AutoRotation::OnUpdate() {
    if (!m_auto || !m_transform) return;
    // At 360 degrees a second, a frame of 0.25 s turns by 90 degrees.
    const float angle = m_angleVelocity * static_cast<float>(Engine::Time::deltaTime());
    m_transform->SetLocalRotation(m_transform->localRotation() *
                                  Engine::Quaternion::AngleAxis(angle, m_axis));
}

std::map<std::string, Engine::Ref<BaseBehavior>, std::less<>>& Singletons::m_singletons() {
    static std::map<std::string, Engine::Ref<BaseBehavior>, std::less<>> table;
    return table;
}

void Singletons::Destroy(const std::string& name) {
    auto& table = m_singletons();
    auto it = table.find(name);
    if (it == table.end() || !it->second) return;
    // The object is fetched before erase invalidates the iterator, and the name leaves the table
    // before the object is destroyed.
    Engine::GameObject* go = it->second->gameObject();
    table.erase(it);
    Engine::DestroyImmediate(go);
}

void Singletons::Clear() {
    // Names are copied first because Destroy erases from the map this loop would otherwise be
    // walking.
    std::vector<std::string> names;
    for (const auto& [name, _] : m_singletons()) names.push_back(name);
    for (const std::string& name : names) Destroy(name);
}

void QuaternionUtil::RotateByLocalEuler(Engine::Transform* transform, Engine::Vector3 plus) {
    if (transform) transform->SetLocalEulerAngles(transform->localEulerAngles() + plus);
}

void QuaternionUtil::SetLocalEuler(Engine::Transform* transform, Engine::Vector3 eulerAngles) {
    if (transform) transform->SetLocalRotation(Engine::Quaternion::Euler(eulerAngles));
}

}  // namespace mbk::util
