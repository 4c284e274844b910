#pragma once
// MonoSingleton<T>: the single component of type T. The instance is the first live T created
// (later ones do not replace it); it reads as none once that component is destroyed or the
// application quits, and the next Instance() finds or makes a new one.
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "kestrune/core/base/singleton_templates.h"
#include "kestrune/core/base/type_names.h"

namespace Kestrune {

template <class T>
class MonoSingleton : public Engine::Behaviour {
public:
    // The live instance; otherwise the first active T in the loaded scenes, else a copy of the
    // built-in template named after T, else a new scene object named after T. While the game
    // runs its object survives scene loads.
    static T* Instance();
    // The live instance without finding or creating one.
    static T* Current() { return Live(); }

protected:
    MonoSingleton() = default;

    // A subclass overriding these steps calls them so that the instance stays accurate.
    void Awake() override { Claim(); }
    void OnDestroy() override { Forget(); }
    void OnApplicationQuit() override { Forget(); }

    void Claim() {
        if (!Live()) _instance = static_cast<T*>(this);
    }
    void Forget() {
        if (_instance.Get() == static_cast<T*>(this)) _instance = nullptr;
    }

private:
    static T* Live() {
        T* t = _instance.Get();
        return t && !t->IsDestroyRequested() ? t : nullptr;
    }

    static inline Engine::Ref<T> _instance;
};

template <class T>
T* MonoSingleton<T>::Instance() {
    if (T* live = Live()) return live;
    Engine::Runtime& runtime = Engine::Runtime::Current();
    T* found = runtime.scenes().FindFirstObjectByType<T>();
    if (!found) {
        const std::string className = TypeShortName<T>();
        if (const Engine::GameObject* root = SingletonTemplates::Find(className))
            if (const T* original = root->GetComponent<T>()) found = Engine::Instantiate(*original);
        if (!found) found = Engine::GameObject::Create(className)->AddComponent<T>();
    }
    if (Engine::Application::isPlaying()) Engine::DontDestroyOnLoad(found->gameObject());
    _instance = found;
    return found;
}

}  // namespace Kestrune
