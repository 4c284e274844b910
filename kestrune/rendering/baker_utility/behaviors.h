#pragma once
// Component bases with two-stage initialisation (first at creation, second at start, each at
// most once), a registry of such components by name, a spinning component and Euler helpers.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace mbk::util {

enum class InitState { NothingInited = 0, FirstInited = 1, SecondInited = 2 };

class AbstractBehavior : public Engine::Behaviour {
public:
    void Awake() override {}
    void Start() override {}
    void Update() override {}
};

class BaseBehavior : public AbstractBehavior {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    // Runs the steps up to `targetState` that have not run yet.
    void DoInit(InitState targetState);
    InitState initState() const { return m_initState; }

protected:
    virtual void OnInitFirst() = 0;
    virtual void OnInitSecond() = 0;
    virtual void OnUpdate() = 0;

    InitState m_initState = InitState::NothingInited;
    Engine::Transform* m_transform = nullptr;
};

// Rotates its transform about `m_axis` in its own frame at `m_angleVelocity` degrees a second.
class AutoRotation final : public BaseBehavior {
public:
    float m_angleVelocity = 360;
    Engine::Vector3 m_axis{0, 1, 0};
    bool m_auto = true;

protected:
    void OnInitFirst() override {}
    void OnInitSecond() override {}
    void OnUpdate() override;
};

// Behaviours by name, each on an object of that name made on first request.
class Singletons {
public:
    // The behaviour under `name`; a missing or destroyed one is replaced by a new object `name`
    // with a new T. Null when the registered one is of another type.
    template <class T>
    static T* Get(const std::string& name) {
        auto& table = m_singletons();
        auto it = table.find(name);
        if (it == table.end() || !it->second) {
            Engine::GameObject* go = Engine::GameObject::Create(name);
            T* made = go->AddComponent<T>();
            table[name] = Engine::Ref<BaseBehavior>(made);
            return made;
        }
        return dynamic_cast<T*>(it->second.Get());
    }
    // Removes a live behaviour under `name` and destroys its object at once; otherwise nothing.
    static void Destroy(const std::string& name);
    static void Clear();

private:
    static std::map<std::string, Engine::Ref<BaseBehavior>, std::less<>>& m_singletons();
};

class QuaternionUtil {
public:
    // Adds the angles (degrees) to the local Euler angles.
    static void RotateByLocalEuler(Engine::Transform* transform, Engine::Vector3 eulerAnglesPlus);
    static void SetLocalEuler(Engine::Transform* transform, Engine::Vector3 eulerAngles);
};

}  // namespace mbk::util
