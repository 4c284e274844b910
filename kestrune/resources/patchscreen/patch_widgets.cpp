/*
 * Collects the patch screen's widgets by object name into UICheck and UIPatch. The Find functions
 * go through Require and RequireComponent, which throw instead of returning null, so a returned
 * struct has all its widgets. The names are a contract with the UI layout: renaming an object
 * there makes the lookup throw.
 */
#include "kestrune/resources/patchscreen/patch_widgets.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "kestrune/ui/events/ui_lua_event.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_slider.h"

namespace Kestrune::Resource {
namespace {

Engine::GameObject* Require(Engine::GameObject* root, std::string_view name) {
    Engine::GameObject* found = FindDescendant(root, name);
    if (!found) throw std::runtime_error(fmt::format("the patch screen has no object \"{}\"", name));
    return found;
}

template <class T>
T* RequireComponent(Engine::GameObject* root, std::string_view name) {
    T* component = Require(root, name)->GetComponent<T>();
    if (!component) throw std::runtime_error(fmt::format("the patch screen's \"{}\" lacks its widget", name));
    return component;
}

// The caption is looked up by a fixed path below the button, not by name search, because both
// dialog buttons have a child called Text_Button.
UI::UIText* ButtonText(UI::UILuaEvent* button) {
    Engine::Transform* t = button->transform()->Find("CommonButton/Text_Button");
    UI::UIText* text = t ? t->gameObject()->GetComponent<UI::UIText>() : nullptr;
    if (!text) throw std::runtime_error("the patch screen's button " + button->gameObject()->name() + " has no caption");
    return text;
}

}  // namespace

// A child is tested before its own descendants, and its whole branch before the next sibling, so
// with duplicate names the earlier branch wins. The root itself is not tested, and a null root
// gives null.
Engine::GameObject* FindDescendant(Engine::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (Engine::Transform* child : root->transform()->children()) {
        Engine::GameObject* object = child->gameObject();
        if (object->name() == name) return object;
        if (Engine::GameObject* found = FindDescendant(object, name)) return found;
    }
    return nullptr;
}

UICheck FindUICheck(Engine::GameObject* root) {
    UICheck check;
    check.UICheckRoot = Require(root, "UICheck");
    // The remaining lookups start at the dialog, so an object of the same name elsewhere below the
    // root cannot be picked.
    Engine::GameObject* dialog = check.UICheckRoot.Get();
    check.ButtonCancel = RequireComponent<UI::UILuaEvent>(dialog, "ButtonCancel");
    check.ButtonConfirm = RequireComponent<UI::UILuaEvent>(dialog, "ButtonConfirm");
    check.ButtonConfirmText = ButtonText(check.ButtonConfirm.Get());
    check.ButtonCancelText = ButtonText(check.ButtonCancel.Get());
    check.Title = RequireComponent<UI::UIText>(dialog, "Text_Title");
    check.Content = RequireComponent<UI::UIText>(dialog, "Text_Content");
    check.CDNList = RequireComponent<UI::UIDropdown>(dialog, "Dropdown_CDN");
    return check;
}

UIPatch FindUIPatch(Engine::GameObject* panel) {
    UIPatch patch;
    patch.Root = panel;
    patch.Mask = Require(panel, "Image_Mask");
    patch.Hourglass = Require(panel, "Hourglass");
    patch.Progress = RequireComponent<UI::UIText>(panel, "Text_Progress");
    patch.Message = RequireComponent<UI::UIText>(panel, "Text_Message");
    patch.AppVersion = RequireComponent<UI::UIText>(panel, "Text_AppVersion");
    patch.Tip = RequireComponent<UI::UIText>(panel, "Text_Tip");
    patch.SliderProgress = RequireComponent<UI::UISlider>(panel, "Slider_Progress");
    patch.ButtonCDN = RequireComponent<UI::UILuaEvent>(panel, "ButtonCDN");
    // Six images, RawImage_BG0 to RawImage_BG5, stored so that the index equals the number in the
    // name; UIPatchManager::SetUp picks by that index.
    for (int i = 0; i <= 5; ++i)
        patch.Backgrounds.emplace_back(RequireComponent<UI::UIRawImage>(panel, fmt::format("RawImage_BG{}", i)));
    return patch;
}

}  // namespace Kestrune::Resource
