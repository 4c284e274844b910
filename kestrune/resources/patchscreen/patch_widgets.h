#pragma once
// The patch screen's widgets, found by name below the UI root: the progress view ("UIPatch")
// and the dialog ("UICheck").
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

// Declared only; the widget headers are included where the widgets are used.
namespace Kestrune::UI {
class UILuaEvent;
class UIText;
class UISlider;
class UIDropdown;
class UIRawImage;
}  // namespace Kestrune::UI

namespace Kestrune::Resource {

struct UICheck {
    Engine::Ref<Engine::GameObject> UICheckRoot;
    Engine::Ref<UI::UILuaEvent> ButtonCancel;
    Engine::Ref<UI::UILuaEvent> ButtonConfirm;
    Engine::Ref<UI::UIText> ButtonConfirmText;
    Engine::Ref<UI::UIText> ButtonCancelText;
    Engine::Ref<UI::UIText> Title;
    Engine::Ref<UI::UIText> Content;
    Engine::Ref<UI::UIDropdown> CDNList;
};

struct UIPatch {
    Engine::Ref<Engine::GameObject> Root;
    Engine::Ref<Engine::GameObject> Mask;
    Engine::Ref<Engine::GameObject> Hourglass;
    Engine::Ref<UI::UIText> Progress;
    Engine::Ref<UI::UIText> Message;
    Engine::Ref<UI::UIText> AppVersion;
    Engine::Ref<UI::UIText> Tip;
    Engine::Ref<UI::UISlider> SliderProgress;
    Engine::Ref<UI::UILuaEvent> ButtonCDN;
    std::vector<Engine::Ref<UI::UIRawImage>> Backgrounds;
};

// The first object named `name` below `root` (depth first, inactive ones included).
Engine::GameObject* FindDescendant(Engine::GameObject* root, std::string_view name);

// Throws std::runtime_error naming the first widget that is missing.
UICheck FindUICheck(Engine::GameObject* root);
UIPatch FindUIPatch(Engine::GameObject* panel);

}  // namespace Kestrune::Resource
