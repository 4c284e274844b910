// LuaHelper: version, content address and patch-screen members.
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/ref.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patchscreen/ui_patch_manager.h"
#include "kestrune/resources/patchscreen/ui_patch_text.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune {
namespace {

using Resource::UIPatchManager;

// Returned by reference so that GetUIPatchText can fill it; the function-local static is created
// on first use and shared by all callers.
Engine::Ref<Resource::UIPatchText>& CachedPatchText() {
    static Engine::Ref<Resource::UIPatchText> text;
    return text;
}

// Looks at root objects only, not their children; the first of several with the same name wins.
// The scene keeps ownership.
Engine::GameObject* FindRoot(const Engine::Scene& scene, std::string_view name) {
    for (Engine::GameObject* object : scene.GetRootGameObjects())
        if (object->name() == name) return object;
    return nullptr;
}

Engine::GameObject* FindKesUI() {
    Engine::SceneManager& scenes = Engine::Runtime::Current().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        if (Engine::GameObject* found = FindRoot(*scenes.GetSceneAt(i), "KesUI")) return found;
    // The survivor scene is not reached by the indexed loop, so it is searched separately, after
    // the others.
    return FindRoot(scenes.survivorScene(), "KesUI");
}

}  // namespace

std::string LuaHelper::AppVersion() {
    // The settings may not be loaded yet, which is why the pointer is tested before use.
    const Resource::ResourceSettings* settings = Resource::ResourceSettings::Loaded();
    return settings ? settings->AppVersion() : std::string();
}

std::string LuaHelper::GetAppVersion() { return UIPatchManager::Instance()->GetAppVersionStr(); }

bool LuaHelper::NeedDecryptBinaryData() {
    if (IsEditor()) return false;
    Resource::ResourceSettings* settings = Resource::ResourceSettings::Loaded();
    if (!settings) return false;
    // The first matching entry decides, even if a later one with the same name has a different
    // flag.
    for (const Resource::PatchSettings& patch : settings->GetPatchSettings())
        if (patch.Name() == "Binary") return patch.Encrypt();
    return false;
}

std::string LuaHelper::GetResourceRemoteUrl(const std::string& path, bool withVersion, bool withPlatform) {
    return Resource::KesResource::GetRemoteUrl(path, withVersion, withPlatform);
}

std::string LuaHelper::GetUIPatchText(const std::string& key) {
    Engine::Ref<Resource::UIPatchText>& cached = CachedPatchText();
    // A failed search is not remembered: while the reference is empty, each call searches again,
    // so text requested too early can still be found later.
    if (!cached.Get()) {
        Engine::GameObject* root = FindKesUI();
        if (!root) return {};
        cached = root->GetComponent<Resource::UIPatchText>();
    }
    // Read again because the root may exist without the component, which leaves the reference
    // empty.
    const Resource::UIPatchText* text = cached.Get();
    return text ? text->Get(key) : std::string();
}

void LuaHelper::ShowAppVersionNotExist() { UIPatchManager::Instance()->AppVersionNotExist(); }

void LuaHelper::ShowInitializationError() {
    // The handler captures nothing, so it stays valid however long the dialog is open.
    UIPatchManager::Instance()->ShowError("InitializationErrorTitle", "InitializationErrorContent",
                                          [] { Engine::Application::Quit(); });
}

void LuaHelper::ShowPatchUICheck(const std::string& title, const std::string& context,
                                 std::function<void(int)> onResult, bool showCancel) {
    // The callback was taken by value, so it can be moved on without another copy.
    UIPatchManager::Instance()->ShowCheck(title, context, std::move(onResult), showCancel);
}

LuaHelper::ConnectFailHandler LuaHelper::CheckVersionOnConnectFail() {
    return UIPatchManager::Instance()->OnConnectFail();
}

void LuaHelper::SetCheckVersionOnConnectFail(ConnectFailHandler handler) {
    UIPatchManager::Instance()->SetOnConnectFail(std::move(handler));
}

}  // namespace Kestrune
