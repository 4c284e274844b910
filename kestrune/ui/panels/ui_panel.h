#pragma once
// UIPanel: the component at the root of every screen. Holds arrays of its widgets, found by
// object name; replaces text-key placeholders in its texts at Initialize; opens and closes
// with script arguments; computes its sorting order from its layer.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/panels/e_ui_layer.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_image.h"
#include "kestrune/ui/widgets/ui_input_field.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"
#include "kestrune/ui/widgets/ui_slider.h"
#include "kestrune/ui/widgets/ui_toggle.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

class UIPanel : public Engine::Behaviour {
public:
    using Args = std::vector<Engine::Script::LuaRef>;
    using OnVisibleDelegate = std::function<void(const Args&)>;

    EUILayer Layer = EUILayer::Normal;
    int32_t OrderInLayer = 0;
    bool IsCullingNothing = false;  // kept for the scripts

    std::vector<Engine::Ref<Engine::GameObject>> objects;
    std::vector<Engine::Ref<UIText>> texts;
    std::vector<Engine::Ref<UIImage>> images;
    std::vector<Engine::Ref<UIRawImage>> rawImages;
    std::vector<Engine::Ref<UIToggle>> toggles;
    std::vector<Engine::Ref<UISlider>> sliders;
    std::vector<Engine::Ref<UIDropdown>> dropdowns;
    std::vector<Engine::Ref<UIInputField>> inputFields;
    std::vector<Engine::Ref<UIScrollRect>> scrollRects;
    std::vector<Engine::Ref<UIEvent>> events;

    std::function<void()> OnInitialize;
    OnVisibleDelegate OnVisible;
    OnVisibleDelegate OnInvisible;
    // The script functions behind OnVisible and OnInvisible, as scripts read them back.
    Engine::Script::LuaFunction OnVisibleFunction;
    Engine::Script::LuaFunction OnInvisibleFunction;
    std::function<void(bool)> VisibleSetter;

    Engine::CanvasGroup* CanvasGroup();
    Engine::RectTransform* RectTransform();

    bool Visible() const { return _visible; }
    // Stores the value, then calls VisibleSetter; shows or hides nothing by itself.
    void SetVisible(bool value);
    int32_t SortingOrder() const { return static_cast<int32_t>(Layer) * 1000 + OrderInLayer; }

    // The first element that still exists and whose object name equals `name`; none otherwise.
    Engine::GameObject* FindObject(std::string_view name) const;
    UIText* FindText(std::string_view name) const { return FindIn(texts, name); }
    UIImage* FindImage(std::string_view name) const { return FindIn(images, name); }
    UIRawImage* FindRawImage(std::string_view name) const { return FindIn(rawImages, name); }
    UIToggle* FindToggle(std::string_view name) const { return FindIn(toggles, name); }
    UISlider* FindSlider(std::string_view name) const { return FindIn(sliders, name); }
    UIDropdown* FindDropdown(std::string_view name) const { return FindIn(dropdowns, name); }
    UIInputField* FindInputField(std::string_view name) const { return FindIn(inputFields, name); }
    UIScrollRect* FindScrollRect(std::string_view name) const { return FindIn(scrollRects, name); }
    UILuaEvent* FindEvent(std::string_view name) const { return FindIn(events, name); }

    // Replaces the placeholders, calls OnInitialize, then hides the panel.
    void Initialize();
    // Replaces text-key placeholders in every UIText under the panel, inactive ones included.
    void ReplaceUIText();
    void Open(const Args& args = {});
    void Close(const Args& args = {});
    // Activates the object exactly when visible, then calls OnVisible or OnInvisible.
    void UpdateActive(const Args& args);

    void Awake() override;

private:
    template <class T>
    static T* FindIn(const std::vector<Engine::Ref<T>>& list, std::string_view name) {
        for (const auto& ref : list)
            if (T* t = ref.Get(); t && !t->IsDestroyRequested() && t->gameObject()->name() == name) return t;
        return nullptr;
    }
    void SetVisibleAndUpdate(bool visible, const Args& args);

    friend void RegisterUiPanelsTypes(Engine::TypeRegistry&);
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    bool _visible = false;
};

}  // namespace Kestrune::UI
