/*
 * Makes the name-plate classes known to the type registry and opens them to scripts. The entry
 * function at the end first has the HUD settings and text mesh types registered, then enters four
 * classes with their fields, and last runs one binder per class. The binders mostly forward a
 * script call straight to the class; they step in where a script passes Color and the plate wants
 * bytes, where a load handler may be left out, and where a missing plate has to be reported. No
 * state is kept here: the registry itself tells whether the work is done.
 */
#include "kestrune/ui/name_plates/register_types.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/math/color.h"
#include "engine/script/bind.h"
#include "engine/text/text_mesh.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/hud_settings/register_types.h"
#include "kestrune/ui/name_plates/hud_control.h"
#include "kestrune/ui/name_plates/hud_manager.h"
#include "kestrune/ui/name_plates/kes_hud.h"

namespace Kestrune::HUD {
namespace {

// Scripts pass colours as Color; plates take bytes per channel.
Engine::Color32 ToBytes(Engine::Color c) {
    // The clamp has to come before the cast: 1.2 would otherwise scale to 306 and wrap to 50 in a
    // byte. With it 1.2 gives 255 and -0.3 gives 0; 0.5 scales to 127.5, which lround takes away
    // from zero to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Engine::Color32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// AddHUD is bound twice because the load handler is optional for scripts; the short form passes an
// empty function, so both end in the same C++ call.
void BindKesHUD(Engine::TypeRegistry& r) {
    using UI::KesHUD;
    Engine::Script::Bind<KesHUD>(r)
        .StaticProperty("Instance", [] { return KesHUD::Instance(); })
        .Static("AddHUD",
                [](Engine::Transform* owner, float height, std::function<void(Engine::GameObject*)> onLoad) {
                    KesHUD::AddHUD(owner, height, std::move(onLoad));
                })
        .Static("AddHUD", [](Engine::Transform* owner, float height) { KesHUD::AddHUD(owner, height, {}); })
        .Static("RemoveHUD", [](Engine::Transform* owner) { KesHUD::RemoveHUD(owner); })
        .Static("SetActive", [](bool active) { KesHUD::SetActive(active); });
}

void BindHUDManager(Engine::TypeRegistry& r) {
    // Nearly everything here goes to static functions. SetHUDMinSize is bound as a member, so a
    // script has to call it on an object, such as the one Instance returns.
    Engine::Script::Bind<HUDManager>(r)
        .StaticProperty("Instance", [] { return HUDManager::Instance(); })
        .Static("Initialize", [] { HUDManager::Initialize(); })
        .StaticProperty("TitleTextureTilingOffset", [] { return HUDManager::TitleTextureTilingOffset(); })
        .StaticProperty("NoGuildNameOffset", [] { return HUDManager::NoGuildNameOffset(); })
        .Static("SetHUDControlParams",
                [](Engine::Vector4 st, float offset) { HUDManager::SetHUDControlParams(st, offset); })
        .Static("AddHUD",
                [](Engine::Transform* owner, float height, std::function<void(Engine::GameObject*)> onLoad) {
                    HUDManager::AddHUD(owner, height, std::move(onLoad));
                })
        .Static("AddHUD",
                [](Engine::Transform* owner, float height) { HUDManager::AddHUD(owner, height, {}); })
        .Static("RemoveHUD", [](Engine::Transform* owner) { HUDManager::RemoveHUD(owner); })
        .Static("ChangeHeight",
                [](Engine::Transform* owner, float height) { HUDManager::ChangeHeight(owner, height); })
        .Method("SetHUDMinSize", &HUDManager::SetHUDMinSize)
        .StaticProperty("TextureManager", [] { return HUDManager::SharedTextureManager(); });
}

// The plates' shared texture manager. A script request has its own channel: it supersedes the
// same plate's earlier waiting script request, never the plate's icon or title.
void BindTextureManager(Engine::TypeRegistry& r) {
    using Manager = TTextureManager<HUDControl>;
    // Shared holding sets this class apart from the other three, which are bound with the default.
    // Scripts get the object from HUDManager's TextureManager property.
    Engine::Script::Bind<Manager>(r, Engine::ScriptHolding::Shared)
        .Method("SetTexture",
                [](Manager& manager, HUDControl* target, const std::string& textureName,
                   std::function<void(Engine::Texture2D*)> handler) {
                    // The manager returns silently on a null target and would never run the
                    // handler; the throw tells the script instead.
                    if (!target) throw std::invalid_argument("the target plate is none");
                    // The handler runs before this call returns when the texture is already there;
                    // otherwise it waits as a pending job on the entry.
                    manager.SetTexture(target, textureName, std::move(handler), HUDControl::kScriptChannel);
                })
        .Method("SetTexture",
                [](Manager& manager, HUDControl* target, const std::string& textureName) {
                    if (!target) throw std::invalid_argument("the target plate is none");
                    // Without a handler nobody is handed the texture: the request starts the load
                    // if the name is new, and the plate counts as a user once the entry is ready.
                    manager.SetTexture(target, textureName, {}, HUDControl::kScriptChannel);
                })
        .Method("ReturnTexture", [](Manager& manager, HUDControl* target) { manager.ReturnTexture(target); });
}

void BindHUDControl(Engine::TypeRegistry& r) {
    Engine::Script::Bind<HUDControl>(r)
        .Property("Active", [](HUDControl& c) { return c.Active(); })
        .Method("SetActive", &HUDControl::SetActive)
        .Method("SetHealthBarEnable", &HUDControl::SetHealthBarEnable)
        .Method("UpdateHealth", &HUDControl::UpdateHealth)
        .Method("UpdateHealthBarColor",
                [](HUDControl& c, Engine::Color left, Engine::Color right) {
                    c.UpdateHealthBarColor(ToBytes(left), ToBytes(right));
                })
        .Method("SetHealthBarColor", &HUDControl::SetHealthBarColor)
        .Method("SetIconEnable", &HUDControl::SetIconEnable)
        .Method("UpdateIconImage", &HUDControl::UpdateIconImage)
        .Method("SetTitleImageEnable", &HUDControl::SetTitleImageEnable)
        .Method("UpdateTitleImage", &HUDControl::UpdateTitleImage)
        .Method("UpdateFullName", &HUDControl::UpdateFullName)
        .Method("SetFullNameEnabled", &HUDControl::SetFullNameEnabled)
        .Method("SetTextPosition", &HUDControl::SetTextPosition)
        .Method("NextMessageIndexCanShow", &HUDControl::NextMessageIndexCanShow)
        .Method("ShowMessage",
                [](HUDControl& c, const std::string& message, Engine::Color text, Engine::Color outline,
                   Engine::Vector3 destination1, Engine::Vector3 destination2, float scale1, float scale2,
                   float scaleSpeed, float moveSpeed, Engine::Color fadeEnd) {
                    // Only the three colours change form; the positions, scales and speeds pass as
                    // the script gave them.
                    c.ShowMessage(message, ToBytes(text), ToBytes(outline), destination1, destination2,
                                  scale1, scale2, scaleSpeed, moveSpeed, ToBytes(fadeEnd));
                })
        .Static("GetSpace", [](int count) { return HUDControl::GetSpace(count); })
        .Static("SetTextFontStyleRichText",
                [](const std::string& value, int style) {
                    return HUDControl::SetTextFontStyleRichText(value, style);
                })
        .Method("SetTexture", [](HUDControl& c, Engine::Texture2D* texture) { c.SetTexture(texture); })
        .Method("GetTexture", [](HUDControl& c) { return c.GetTexture(); })
        .Method("Dispose", &HUDControl::Dispose);
}

}  // namespace

void RegisterUiNamePlatesTypes(Engine::TypeRegistry& r) {
    RegisterHudSettingsTypes(r);
    Engine::RegisterTextMeshTypes(r);
    // HUDControl stands for the whole set: once it is found, nothing below runs again. The two
    // calls above come before this test, so they run on every call and must bear repeats
    // themselves.
    if (r.Find("Kestrune.HUD.HUDControl")) return;
    r.Register<UI::KesHUD, Engine::Behaviour>("Kestrune.UI.KesHUD")
        .Field("CullingDistance", &UI::KesHUD::CullingDistance)
        .Field("MinScale", &UI::KesHUD::MinScale)
        .Field("CameraScaleDistance", &UI::KesHUD::CameraScaleDistance)
        .Field("OffsetY", &UI::KesHUD::OffsetY);
    r.Register<HUDManager, Engine::Behaviour>("Kestrune.HUD.HUDManager");
    // This name must stay the same as the one the guard looks up, or a second call would register
    // everything again. Hidden applies to the field just before it, so each of the five fields
    // needs its own.
    r.Register<HUDControl, Engine::Behaviour>("Kestrune.HUD.HUDControl")
        .Field("nameText", &HUDControl::nameText)
        .Hidden()
        .Field("talkText", &HUDControl::talkText)
        .Hidden()
        .Field("meshRenderer", &HUDControl::meshRenderer)
        .Hidden()
        .Field("messageTextList", &HUDControl::messageTextList)
        .Hidden()
        .Field("active", &HUDControl::active)
        .Hidden();
    // Registered without a base, unlike the three Behaviour classes above.
    r.Register<TTextureManager<HUDControl>>("Kestrune.HUD.TTextureManager");
    // The binders run after the Register calls, so each class has its registry entry by the time
    // its script functions are added.
    BindKesHUD(r);
    BindTextureManager(r);
    BindHUDManager(r);
    BindHUDControl(r);
}

}  // namespace Kestrune::HUD
