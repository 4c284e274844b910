#include "kestrune/ui/texture_bindings/texture_bindings.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"
#include "kestrune/ui/lock_target/ui_lock_target.h"

namespace Kestrune::UI {

void RegisterUiTextureScriptBindings(Engine::TypeRegistry& r) {
    using Manager = UIRawImageAutoSetTextureManager;
    Engine::Script::Bind<Manager> manager(r);
    for (const Engine::ScriptMember& m : manager.Info().script.members)
        if (m.name == "Add") return;
    manager
        .Static("Add",
                [](const std::string& name, std::vector<std::string> textures, float interval,
                   UIRawImage* image, int playCount, std::function<void()> callBack) {
                    Manager::Add(name, std::move(textures), interval, image, playCount, std::move(callBack));
                })
        .Static(
            "Add",
            [](const std::string& name, std::vector<std::string> textures, float interval, UIRawImage* image,
               int playCount) { Manager::Add(name, std::move(textures), interval, image, playCount); })
        .Static("Remove", [](const std::string& name) { Manager::Remove(name); })
        .StaticProperty("Instance", [] { return Manager::Instance(); });
    Engine::Script::Bind<UILockTarget>(r)
        .Method("SetTarget", &UILockTarget::SetTarget)
        .Method("SetSizeRatio", &UILockTarget::SetSizeRatio)
        .Method("SetDistanceRatio", &UILockTarget::SetDistanceRatio)
        .Method("SetBaseScale", &UILockTarget::SetBaseScale)
        .Method("SetScaleLimit", &UILockTarget::SetScaleLimit)
        .Method("SetResolution", &UILockTarget::SetResolution);
}

}  // namespace Kestrune::UI
