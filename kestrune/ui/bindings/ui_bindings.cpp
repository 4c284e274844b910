#include "kestrune/ui/bindings/ui_bindings.h"

#include <functional>
#include <string>

#include <lua.hpp>

#include "engine/script/bind.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/types/type_registry.h"
#include "kestrune/ui/panels/register_types.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"

namespace Kestrune::UI {
// Panel arguments cross to scripts as an array table.
struct ArgsTable {
    const std::vector<Engine::Script::LuaRef>* args;
};
}

namespace Engine::Script {
template <>
struct Stack<Kestrune::UI::ArgsTable> {
    static void Push(lua_State* L, const Kestrune::UI::ArgsTable& t) {
        lua_createtable(L, static_cast<int>(t.args->size()), 0);
        for (size_t i = 0; i < t.args->size(); ++i) {
            (*t.args)[i].Push(L);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
};
}  // namespace Engine::Script

namespace Kestrune::UI {

namespace {

using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::LuaRef;


UIPanel::Args ToArgs(const Engine::Script::LuaTable& table) {
    UIPanel::Args args;
    const size_t n = table.Valid() ? table.Length() : 0;
    args.reserve(n);
    for (size_t i = 1; i <= n; ++i) args.push_back(table.Get<LuaRef>(static_cast<int>(i)));
    return args;
}

UIPanel::OnVisibleDelegate ToVisibleDelegate(LuaFunction fn) {
    if (!fn.Valid()) return {};
    return [fn](const UIPanel::Args& args) { fn.Call(ArgsTable{&args}); };
}

bool HasMember(const Engine::TypeInfo& type, const std::string& name) {
    for (const Engine::ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

void BindRoot(Engine::TypeRegistry& r) {
    Bind<KesUI> kesUI(r);
    if (!HasMember(kesUI.Info(), "Instance")) kesUI.StaticProperty("Instance", [] { return KesUI::Instance(); });
    kesUI.Property(
             "TextGetter", [](const KesUI& ui) { return ui.TextGetter; },
             [](KesUI& ui, std::function<std::string(int32_t)> getter) { ui.TextGetter = std::move(getter); })
        .Static("GetText", [](int32_t key) { return KesUI::GetText(key); })
        .Static("PlayAudio", [](const std::string& key) { KesUI::PlayAudio(key); });
}

void BindEvents(Engine::TypeRegistry& r) {
    Engine::Script::BindEnum<UIEventTrigger>(r);
    Bind<UILuaEvent>(r)
        .Method("SetListener",
                [](UILuaEvent& e, int32_t trigger, LuaFunction handler) {
                    if (!handler.Valid()) throw std::invalid_argument("SetListener: the handler is not a function");
                    e.SetListener(static_cast<UIEventTrigger>(trigger), UILuaEvent::EventDelegate(std::move(handler)));
                })
        .Method("ClearListener", &UILuaEvent::ClearListener)
        .Field("Parameter", &UILuaEvent::Parameter)
        .StaticField("_latestEventTime", &UILuaEvent::_latestEventTime);
    Bind<UIEvent>(r)
        .Method("PlayAudio", &UIEvent::PlayAudio)
        .Method("OnEndEdit", &UIEvent::OnEndEdit)
        .Property("Interactive", &UIEvent::Interactive, &UIEvent::SetInteractive)
        .Property("Highlight", &UIEvent::Highlight, &UIEvent::SetHighlight)
        .Property("ClickPassEvent", &UIEvent::ClickPassEvent, &UIEvent::SetClickPassEvent);
}

void BindWidgets(Engine::TypeRegistry& r) {
    Bind<UIText>(r)
        .Property("text", [](const UIText& t) { return t.text(); }, [](UIText& t, std::string s) { t.SetText(std::move(s)); })
        .Property("maxVisibleCharacters", [](const UIText& t) { return t.maxVisibleCharacters; },
                  [](UIText& t, int v) { t.maxVisibleCharacters = v; })
        .Property("enabled", [](const UIText& t) { return t.enabled(); }, [](UIText& t, bool v) { t.SetEnabled(v); })
        .Method("StartTypeWriter", &UIText::StartTypeWriter)
        .Method("StopTypeWriter", &UIText::StopTypeWriter);
    Bind<UISlider>(r)
        .Field("parameter", &UISlider::parameter)
        .Field("onChanged", &UISlider::onChanged)
        .Property("value", [](const UISlider& s) { return s.value(); }, [](UISlider& s, float v) { s.SetValue(v); })
        .Method("SetValueWithoutNotify", [](UISlider& s, float v) { s.SetValueWithoutNotify(v); });
    Bind<UIDropdown>(r)
        .Field("parameter", &UIDropdown::parameter)
        .Field("onChanged", &UIDropdown::onChanged)
        .Property("value", [](const UIDropdown& d) { return d.value(); }, [](UIDropdown& d, int v) { d.SetValue(v); })
        .Method("ClearOptions", [](UIDropdown& d) { d.ClearOptions(); })
        .Method("AddOption", [](UIDropdown& d, std::string text) { d.AddOptions(std::vector<std::string>{std::move(text)}); })
        .Method("GetOptionText",
                [](const UIDropdown& d, int index) {
                    const auto& o = d.options();
                    return index >= 0 && index < static_cast<int>(o.size()) ? o[index].text : std::string();
                })
        .Property("optionCount", [](const UIDropdown& d) { return static_cast<int>(d.options().size()); });
    Bind<UIToggle>(r)
        .Field("parameter", &UIToggle::parameter)
        .Field("onChanged", &UIToggle::onChanged)
        .Field("beforeClick", &UIToggle::beforeClick)
        .Field("afterClick", &UIToggle::afterClick)
        .Property("isOn", [](const UIToggle& t) { return t.isOn(); }, [](UIToggle& t, bool v) { t.SetIsOn(v); });
    Bind<UIInputField>(r)
        .Field("parameter", &UIInputField::parameter)
        .Field("onChanged", &UIInputField::onChanged)
        .Field("onSubmit", &UIInputField::onSubmit)
        .Property("text", [](const UIInputField& f) { return f.text(); },
                  [](UIInputField& f, std::string s) { f.SetText(std::move(s)); });
    Bind<UIImage>{r};
    Bind<UIRawImage>{r}.Property(
        "enabled", [](const UIRawImage& i) { return i.enabled(); }, [](UIRawImage& i, bool v) { i.SetEnabled(v); });
}

void BindPanel(Engine::TypeRegistry& r) {
    Engine::Script::BindEnum<EUILayer>(r);
    Bind<UIPanel>(r)
        .Field("OnInitialize", &UIPanel::OnInitialize)
        .Property("OnVisible", [](const UIPanel&) { return LuaFunction(); },
                  [](UIPanel& p, LuaFunction fn) { p.OnVisible = ToVisibleDelegate(std::move(fn)); })
        .Property("OnInvisible", [](const UIPanel&) { return LuaFunction(); },
                  [](UIPanel& p, LuaFunction fn) { p.OnInvisible = ToVisibleDelegate(std::move(fn)); })
        .Field("VisibleSetter", &UIPanel::VisibleSetter)
        .Property("Visible", &UIPanel::Visible, &UIPanel::SetVisible)
        .Property("SortingOrder", &UIPanel::SortingOrder)
        .Method("FindObject", [](const UIPanel& p, const std::string& n) { return p.FindObject(n); })
        .Method("FindText", [](const UIPanel& p, const std::string& n) { return p.FindText(n); })
        .Method("FindImage", [](const UIPanel& p, const std::string& n) { return p.FindImage(n); })
        .Method("FindRawImage", [](const UIPanel& p, const std::string& n) { return p.FindRawImage(n); })
        .Method("FindToggle", [](const UIPanel& p, const std::string& n) { return p.FindToggle(n); })
        .Method("FindSlider", [](const UIPanel& p, const std::string& n) { return p.FindSlider(n); })
        .Method("FindDropdown", [](const UIPanel& p, const std::string& n) { return p.FindDropdown(n); })
        .Method("FindInputField", [](const UIPanel& p, const std::string& n) { return p.FindInputField(n); })
        .Method("FindEvent", [](const UIPanel& p, const std::string& n) { return p.FindEvent(n); })
        .Method("Initialize", &UIPanel::Initialize)
        .Method("ReplaceUIText", &UIPanel::ReplaceUIText)
        .Method("Open", [](UIPanel& p) { p.Open(); })
        .Method("Open", [](UIPanel& p, const Engine::Script::LuaTable& args) { p.Open(ToArgs(args)); })
        .Method("Close", [](UIPanel& p) { p.Close(); })
        .Method("Close", [](UIPanel& p, const Engine::Script::LuaTable& args) { p.Close(ToArgs(args)); })
        .Method("UpdateActive", [](UIPanel& p, const Engine::Script::LuaTable& args) { p.UpdateActive(ToArgs(args)); });
}

}  // namespace

void RegisterUiScriptBindings(Engine::TypeRegistry& r) {
    RegisterUiPanelsTypes(r);
    if (HasMember(r.Get<UIPanel>(), "FindObject")) return;  // members are appended: bind once
    BindRoot(r);
    BindEvents(r);
    BindWidgets(r);
    BindPanel(r);
}

}  // namespace Kestrune::UI
