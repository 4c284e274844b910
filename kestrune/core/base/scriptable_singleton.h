#pragma once
// ScriptableSingleton<T>: a settings asset of type T, loaded from the asset catalog by the
// address "<class name of T>.asset" and read through Instance() afterwards.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/completion.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/settings_asset.h"
#include "engine/core/application.h"
#include "engine/core/ref.h"
#include "engine/log/debug.h"
#include "kestrune/core/base/type_names.h"

namespace Kestrune {

template <class T>
class ScriptableSingleton : public Engine::SettingsAsset {
public:
    // The loaded asset; before InitAsync has finished logs
    // "Runtime Change To Use InitAsync FullName : <full name of T>" and returns none.
    static T* Instance() {
        T* t = _instance.Get();
        if (!t) Engine::Debug::LogError("Runtime Change To Use InitAsync FullName : " + TypeFullName<T>());
        return t;
    }
    // The loaded asset or none, without a log.
    static T* Loaded() { return _instance.Get(); }

    // Loads the asset again and replaces the instance. An address the catalog does not know, or
    // an asset that is not a T, logs "InitAsync Is NULL Asset Name <full name> " (an error while
    // the game runs, else a warning) and leaves the instance none; a failed load fails the task.
    static Engine::Completion<void> InitAsync(Engine::AssetCatalog& catalog);
    // Forgets the instance (the catalog keeps the asset until it is destroyed itself).
    static void Destroy() { _instance = nullptr; }
    static void Focus() {}

protected:
    ScriptableSingleton() = default;

private:
    static void ReportMissing() {
        std::string text = "InitAsync Is NULL Asset Name " + TypeFullName<T>() + " ";
        if (Engine::Application::isPlaying())
            Engine::Debug::LogError(text);
        else
            Engine::Debug::LogWarning(text);
    }

    static inline Engine::Ref<T> _instance;
};

template <class T>
Engine::Completion<void> ScriptableSingleton<T>::InitAsync(Engine::AssetCatalog& catalog) {
    Engine::Completion<void> done;
    const std::string address = TypeShortName<T>() + ".asset";
    if (!catalog.Find(address)) {
        Destroy();
        ReportMissing();
        done.SetValue();
        return done;
    }
    Engine::AssetHandle op = catalog.LoadAssetAsync(address);
    // The callback keeps the handle alive until the answer (the catalog only watches it).
    op->OnCompleted([done, op](Engine::AsyncOperation&) {
        const Engine::AssetOperation& load = *op;
        if (load.Status() == Engine::AsyncStatus::Failed) {
            done.SetException(std::make_exception_ptr(std::runtime_error(load.Error())));
            return;
        }
        T* asset = load.template ResultAs<T>();
        _instance = asset;
        if (!asset) ReportMissing();
        done.SetValue();
    });
    return done;
}

}  // namespace Kestrune
