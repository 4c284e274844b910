/*
 * Exposes the render-texture rig, the drag rotation, the flip-book manager and the lock-target
 * marker to scripts. RegisterUiTextureScriptBindings is the entry point; it first checks whether
 * the manager is already bound, then has BindRenderController add the rig's part and binds the
 * rest itself. Most bindings are thin lambdas that adapt a script call to the C++ signature, and
 * those taking a game object for the rig refuse a null one.
 */
#include "kestrune/ui/texture_bindings/texture_bindings.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"
#include "kestrune/ui/lock_target/ui_lock_target.h"
#include "kestrune/ui/render_textures/auto_rotation_with_drag.h"
#include "kestrune/ui/render_textures/render_controller.h"

namespace Kestrune::UI {
namespace {

// Rigs handed out by KesUI.SetRenderTexture and made by scripts are RenderControllers.
RenderController& Rig(IRenderController& self) {
    // The interface lacks some of the members scripts use, so those bindings come through here to
    // reach the concrete class. Another implementation of the interface makes the cast give null
    // and ends in an exception instead of a call on the wrong type.
    auto* rig = dynamic_cast<RenderController*>(&self);
    if (!rig) throw std::invalid_argument("RenderController: not a render-texture rig");
    return *rig;
}

void BindRenderController(Engine::TypeRegistry& r) {
    using Vec = Engine::Vector3;
    // Scripts see one type, bound on the interface. Members the interface has are called on it
    // directly; the others, such as ApplyConfig or StartRender, go through Rig and so can throw
    // std::invalid_argument.
    Engine::Script::Bind<IRenderController>(r)
        .Ctor([](Engine::Transform* parent, float offsetX, const std::string& configName) {
            // Creates the concrete rig but returns it as a pointer to the interface, the type this
            // binding is for. The shared pointer carries the ownership to the script side.
            return std::shared_ptr<IRenderController>(
                std::make_shared<RenderController>(parent, offsetX, configName));
        })
        .Property("Texture", [](IRenderController& c) { return c.Texture(); })
        .Property("ConfigName", [](IRenderController& c) { return Rig(c).ConfigName(); })
        .Property("ObjectsRoot", [](IRenderController& c) { return Rig(c).ObjectsRoot(); })
        .Property("GroupRoot", [](IRenderController& c) { return c.GroupRoot(); })
        .Method("ApplyConfig", [](IRenderController& c, const std::string& name, bool camera, bool light,
                                  bool root) { Rig(c).ApplyConfig(name, camera, light, root); })
        .Method("SetDefaultTransform", [](IRenderController& c, bool camera, bool light,
                                          bool root) { Rig(c).SetDefaultTransform(camera, light, root); })
        .Method("SetDefaultProjection", [](IRenderController& c) { Rig(c).SetDefaultProjection(); })
        .Method("StartRender",
                [](IRenderController& c, Engine::RenderTexture* texture, Engine::GameObject* object) {
                    // The rig takes the object by reference, so a null pointer has to be refused
                    // before it is dereferenced. The texture stays a pointer and is passed on as
                    // it came.
                    if (!object)
                        throw std::invalid_argument("RenderController.StartRender: the object is none");
                    Rig(c).StartRender(texture, *object);
                })
        .Method("AddRenderObject",
                [](IRenderController& c, Engine::GameObject* object) {
                    if (!object)
                        throw std::invalid_argument("RenderController.AddRenderObject: the object is none");
                    Rig(c).AddRenderObject(*object);
                })
        .Method("StopRender", [](IRenderController& c) { Rig(c).StopRender(); })
        .Method("TakePhoto", [](IRenderController& c) { Rig(c).TakePhoto(); })
        .Method("CameraRenderMode", [](IRenderController& c, int index) { c.CameraRenderMode(index); })
        .Method("SetOrthographic", [](IRenderController& c) { c.SetOrthographic(); })
        .Method("SetPerspective", [](IRenderController& c, float fov) { c.SetPerspective(fov); })
        .Method("GroupPosition",
                [](IRenderController& c, Vec p) {
                    // A rig without a group root ignores the call instead of throwing.
                    if (Engine::Transform* t = c.GroupRoot()) t->SetLocalPosition(p);
                })
        .Method("CameraPosition", [](IRenderController& c, Vec p) { c.CameraPosition(p); })
        .Method("CameraRotate", [](IRenderController& c, Vec e) { c.CameraRotate(e); })
        .Method("RootPosition", [](IRenderController& c, Vec p) { c.RootPosition(p); })
        .Method("RootRotate", [](IRenderController& c, Vec e) { c.RootRotate(e); })
        .Method("RootScale", [](IRenderController& c, Vec s) { c.RootScale(s); })
        .Method("Position", [](IRenderController& c, Vec p) { c.Position(p); })
        .Method("Rotate", [](IRenderController& c, Vec e) { c.Rotate(e); })
        .Method("Scale", [](IRenderController& c, Vec s) { c.Scale(s); })
        .Method("StartLight", [](IRenderController& c, Vec e) { c.StartLight(e); })
        .Method("SetLightPosition", [](IRenderController& c, Vec p) { c.SetLightPosition(p); })
        .Method("StopLight", [](IRenderController& c) { c.StopLight(); });
    // Registered as a behaviour with named fields, unlike the rig above, which scripts construct
    // and drive through methods.
    r.Register<WBN::AutoRotationWithDrag, Engine::Behaviour>("Kestrune.WBN.AutoRotationWithDrag")
        .Field("CameraTransform", &WBN::AutoRotationWithDrag::CameraTransform)
        .Field("Auto", &WBN::AutoRotationWithDrag::Auto)
        .Field("AngleVelocity", &WBN::AutoRotationWithDrag::AngleVelocity)
        .Field("Direction", &WBN::AutoRotationWithDrag::Direction);
    // The braces matter: with parentheses this statement would declare a variable named r instead
    // of building a temporary from it. No members are added to the type here.
    Engine::Script::Bind<WBN::AutoRotationWithDrag>{r};
}

}  // namespace

void RegisterUiTextureScriptBindings(Engine::TypeRegistry& r) {
    using Manager = UIRawImageAutoSetTextureManager;
    Engine::Script::Bind<Manager> manager(r);
    // A bound "Add" is the mark of an earlier run, and returning here keeps everything below from
    // being bound twice. The check therefore depends on "Add" keeping this name and has to stay
    // ahead of the bindings.
    for (const Engine::ScriptMember& m : manager.Info().script.members)
        if (m.name == "Add") return;
    BindRenderController(r);
    // "Add" is bound twice, with six arguments and with five, so scripts may leave out the
    // callback; a default argument of the C++ function would not carry over to a lambda. Both take
    // the texture list by value and move it on, which spares a second copy.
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
    // These setters need no adapting, so their member pointers are bound as they are.
    Engine::Script::Bind<UILockTarget>(r)
        .Method("SetTarget", &UILockTarget::SetTarget)
        .Method("SetSizeRatio", &UILockTarget::SetSizeRatio)
        .Method("SetDistanceRatio", &UILockTarget::SetDistanceRatio)
        .Method("SetBaseScale", &UILockTarget::SetBaseScale)
        .Method("SetScaleLimit", &UILockTarget::SetScaleLimit)
        .Method("SetResolution", &UILockTarget::SetResolution);
}

}  // namespace Kestrune::UI
