/*
 * Exposes the pooled container, the KesEffect facade and ParticleHandler to scripts.
 * RegisterEffectScriptBindings registers the effect types first and then binds the three classes.
 * Script callbacks pass through FromScript on their way into a native play call, which takes
 * ownership of them by move. Both the facade's plays and the handle's constructor end in
 * ParticleHandler::Create, but only the facade's plays pass through its ParticleManager.
 */
#include "kestrune/effects/bindings/effect_bindings.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/effects/service/kes_effect.h"
#include "kestrune/effects/service/register_types.h"

namespace Kestrune::Effect {

namespace {

using Engine::Script::Bind;
using Engine::Transform;
using Engine::Vector3;
using ScriptLoad = std::function<void(Engine::GameObject*)>;
using ScriptEnd = std::function<void()>;

// An empty script function has to come out as a null callback. Wrapped in the lambda it would
// count as set, pass OnLoaded's check and throw std::bad_function_call when called.
OnLoadCallback FromScript(ScriptLoad callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)](Engine::GameObject* root) { callback(root); };
}

// The argument type picks this overload for end callbacks. CallEnd makes the same null test before
// it calls.
OnEndCallback FromScript(ScriptEnd callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)] { callback(); };
}

}  // namespace

void RegisterEffectScriptBindings(Engine::TypeRegistry& registry) {
    RegisterEffectServiceTypes(registry);
    using Container = Resource::Pool::PoolObjectContainer<Engine::ParticleSystem>;
    // The key is writable, and ParticleManager::Stop(int) compares the handle's current key. A
    // script that changes the key of a tracked handle therefore changes which stop by key finds
    // it.
    Bind<Container>(registry)
        .Property("key", [](const Container& c) { return c.key; }, [](Container& c, int key) { c.key = key; })
        .Property("name", &Container::name)
        .Property("disposed", &Container::disposed)
        .Property("pooledObject", &Container::pooledObject,
                  [](Container& c, Engine::GameObject* go) { c.SetPooledObject(go); })
        .Method("Dispose", &Container::Dispose);
    Bind<KesEffect>(registry)
        .Static("PlayParticleOnce",
                [](int key, Transform* parent, Vector3 offset, Vector3 direction, Vector3 scale, ScriptLoad callBack,
                   float speed, bool useParentLayer, ScriptEnd onEndCallBack, int customLayer) {
                    // The two callbacks are separate objects, so the unspecified order in which
                    // C++ evaluates these arguments does not matter.
                    return KesEffect::PlayParticleOnce(key, parent, offset, direction, scale,
                                                       FromScript(std::move(callBack)), speed, useParentLayer,
                                                       FromScript(std::move(onEndCallBack)), customLayer);
                })
        .Static("PlayParticleDuration",
                [](int key, Transform* parent, Vector3 offset, Vector3 direction, Vector3 scale, float duration,
                   ScriptLoad callBack, float speed, bool useParentLayer, ScriptEnd onEndCallBack, int customLayer) {
                    // A NaN duration makes this call throw std::invalid_argument, except with key
                    // 0, which returns null before the duration is checked.
                    return KesEffect::PlayParticleDuration(key, parent, offset, direction, scale, duration,
                                                           FromScript(std::move(callBack)), speed, useParentLayer,
                                                           FromScript(std::move(onEndCallBack)), customLayer);
                })
        .Static("PlayParticleLoop",
                [](int key, Transform* parent, Vector3 offset, Vector3 direction, Vector3 scale, ScriptLoad callBack,
                   float speed, bool useParentLayer, ScriptEnd onEndCallBack, int customLayer) {
                    return KesEffect::PlayParticleLoop(key, parent, offset, direction, scale,
                                                       FromScript(std::move(callBack)), speed, useParentLayer,
                                                       FromScript(std::move(onEndCallBack)), customLayer);
                })
        .Static("StopParticle", [](int key) { KesEffect::StopParticle(key); })
        .Static("StopParticle", [](ParticleHandlerPtr handler) { KesEffect::StopParticle(handler); })
        .Static("StopAllParticle", [] { KesEffect::StopAllParticle(); });
    // Construction goes through Create because the C++ constructor is private and PlayOnce calls
    // shared_from_this, which needs a shared_ptr owner. Key 0 is not filtered on this path, unlike
    // in ParticleManager::Play.
    Bind<ParticleHandler>(registry)
        .Ctor([](int key, Transform* parent, Vector3 offset, Vector3 forward, Vector3 scale, float duration,
                 ScriptLoad callBack, float speed, bool useParentLayer, ScriptEnd onEndCallback, int customLayer) {
            return ParticleHandler::Create(key, parent, offset, forward, scale, duration, FromScript(std::move(callBack)),
                                           speed, useParentLayer, FromScript(std::move(onEndCallback)), customLayer);
        })
        .Method("Stop", &ParticleHandler::Stop)
        .Property("play_LifeTime", &ParticleHandler::play_LifeTime);
}

}  // namespace Kestrune::Effect
