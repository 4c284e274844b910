/*
 * Exposes the UI layer's classes to scripts by adding members to the type registry.
 * RegisterUiScriptBindings is the entry point: it has the panel types registered, stops if the
 * members are already there, then runs the four Bind functions for the root, events, widgets and
 * panels. The lambdas adapt between script and C++ forms: they pick among C++ overloads, turn
 * argument tables into UIPanel::Args and back, and wrap texture callbacks so that a script error
 * does not reach the calling C++ code. Names bound twice with different parameters are overloads
 * of one script method.
 */
#include "kestrune/ui/bindings/ui_bindings.h"

#include <exception>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/log/debug.h"
#include "engine/script/bind.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/types/type_registry.h"
#include "engine/ui/event_system.h"
#include "kestrune/ui/events/event_click_penetrate.h"
#include "kestrune/ui/events/ui_animation_event.h"
#include "kestrune/ui/panels/register_types.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/text/ui_text_gradient_helper.h"
#include "kestrune/ui/textures/ui_raw_image_sheet_switch.h"
#include "kestrune/ui/widgets/graphic_color_helper.h"
#include "kestrune/ui/widgets/multi_style.h"
#include "kestrune/ui/widgets/ui_button_helper.h"
#include "kestrune/ui/widgets/ui_extensions.h"

namespace Kestrune::UI {
// Panel arguments cross to scripts as an array table.
struct ArgsTable {
    // Borrowed, not owned: the vector must outlive the push. ToVisibleDelegate meets this by
    // building the ArgsTable inside the call that uses it.
    const std::vector<Engine::Script::LuaRef>* args;
};
}  // namespace Kestrune::UI

namespace Engine::Script {
// Tells the script layer how to push an ArgsTable, which lets fn.Call in ToVisibleDelegate take
// one as an argument. Only Push is defined, so the type travels from C++ to scripts and not back;
// ToArgs handles the other direction.
template <>
struct Stack<Kestrune::UI::ArgsTable> {
    static void Push(lua_State* L, const Kestrune::UI::ArgsTable& t) {
        lua_createtable(L, static_cast<int>(t.args->size()), 0);
        // Lua arrays start at 1 and the vector at 0, so arguments {a, b} become t[1] = a and t[2]
        // = b.
        for (size_t i = 0; i < t.args->size(); ++i) {
            (*t.args)[i].Push(L);
            // The value just pushed is on top and the table below it at -2. rawseti pops the
            // value, which leaves the table on top for the next round and, at the end, as the
            // single result.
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

// Copies entries 1 to n of a script's array table into positions 0 to n-1, keeping their order.
// Each value stays a LuaRef, so no type is imposed on what scripts pass to a panel. A table that
// is not valid gives empty arguments, the same as an empty table.
UIPanel::Args ToArgs(const Engine::Script::LuaTable& table) {
    UIPanel::Args args;
    const size_t n = table.Valid() ? table.Length() : 0;
    args.reserve(n);
    for (size_t i = 1; i <= n; ++i) args.push_back(table.Get<LuaRef>(static_cast<int>(i)));
    return args;
}

// Wraps a script function as the delegate type that UIPanel calls, handing over all the arguments
// as one table. The lambda holds its own copy of the function handle, so the delegate does not
// depend on the caller's.
UIPanel::OnVisibleDelegate ToVisibleDelegate(LuaFunction fn) {
    // An empty delegate, not a wrapper round nothing, so that code testing the delegate can see
    // that no function is set.
    if (!fn.Valid()) return {};
    return [fn](const UIPanel::Args& args) { fn.Call(ArgsTable{&args}); };
}

// Looks through the script members by exact name. The bindings use it as a guard before adding,
// since a repeated add would leave two members of the same name.
bool HasMember(const Engine::TypeInfo& type, const std::string& name) {
    for (const Engine::ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

// A script callback called from C++ survives its own error: the error is logged.
TextureCallback Protected(std::function<void(Engine::RawImage*, Engine::Texture2D*)> callback) {
    // Without this test an empty callback would become a non-empty wrapper, and calling it would
    // throw std::bad_function_call and log an error although nothing was asked for.
    if (!callback) return {};
    return [callback = std::move(callback)](Engine::RawImage* image, Engine::Texture2D* texture) {
        try {
            callback(image, texture);
        } catch (...) {
            // current_exception() is only meaningful inside the handler, so the logging has to
            // happen here. The catch takes every type, because a script error need not derive from
            // std::exception.
            Engine::Debug::LogException(std::current_exception());
        }
    };
}

using ScriptTextureCallback = std::function<void(Engine::RawImage*, Engine::Texture2D*)>;

// Binds KesUI and the types its members mention. Most members are statics that forward to the C++
// static of the same name; lambdas are used because a bare name such as KesUI::GetSprite has
// several overloads and would be ambiguous.
void BindRoot(Engine::TypeRegistry& r) {
    Bind<IRenderController>{r};
    Bind<Engine::Sprite>{r};
    Bind<KesUI> kesUI(r);
    // The type entry may already carry this member, so it is added only when absent.
    if (!HasMember(kesUI.Info(), "Instance"))
        kesUI.StaticProperty("Instance", [] { return KesUI::Instance(); });
    kesUI
        .Property(
            "TextGetter", [](const KesUI& ui) { return ui.TextGetter; },
            [](KesUI& ui, std::function<std::string(int32_t)> getter) { ui.TextGetter = std::move(getter); })
        .StaticProperty(
            "TextGetter", [] { return KesUI::Instance()->TextGetter; },
            [](std::function<std::string(int32_t)> getter) {
                // Sets the same field as the instance property above, on the object Instance()
                // returns, so a getter set through either form on that object is seen through the
                // other.
                KesUI::Instance()->TextGetter = std::move(getter);
            })
        .Static("GetText", [](int32_t key) { return KesUI::GetText(key); })
        .Static("PlayAudio", [](const std::string& key) { KesUI::PlayAudio(key); })
        .Static("Initialize", [] { KesUI::Initialize(); })
        .Static("GetSprite", [](const std::string& sprite) { return KesUI::GetSprite(sprite); })
        .Static("GetSprite", [](const std::string& atlas,
                                const std::string& sprite) { return KesUI::GetSprite(atlas, sprite); })
        .Static("SetSprite", [](Engine::SpriteImage* image,
                                const std::string& sprite) { KesUI::SetSprite(image, sprite); })
        .Static("SetSprite", [](Engine::SpriteImage* image, const std::string& atlas,
                                const std::string& sprite) { KesUI::SetSprite(image, atlas, sprite); })
        .Static("DumpTextureInfos", [](bool withColor) { return KesUI::DumpTextureInfos(withColor); })
        .Static("SetTexture",
                [](Engine::RawImage* image, const std::string& name, ScriptTextureCallback callback) {
                    // Protected keeps a script error inside the callback from unwinding into the
                    // texture code that calls it. The overload below has no callback and passes an
                    // empty one.
                    KesUI::SetTexture(image, name, Protected(std::move(callback)));
                })
        .Static("SetTexture",
                [](Engine::RawImage* image, const std::string& name) { KesUI::SetTexture(image, name, {}); })
        .Static("SetRenderTexture",
                [](Engine::RawImage* image, Engine::GameObject* target, bool background, int width,
                   int height, const std::string& configName) {
                    return KesUI::SetRenderTexture(image, target, background, width, height, configName);
                })
        .Static("ReleaseTexture", [](Engine::RawImage* image) { KesUI::ReleaseTexture(image); });
}

// EventData arrives as the class of the event's data (pointer, axis or base).
int PushEventData(lua_State* L, const std::shared_ptr<Engine::BaseEventData>& data) {
    // The derived classes must be tried before the base, since every event would match the base.
    // Null data fails both casts and is pushed as an empty base pointer.
    if (auto pointer = std::dynamic_pointer_cast<Engine::PointerEventData>(data))
        Engine::Script::Push(L, pointer);
    else if (auto axis = std::dynamic_pointer_cast<Engine::AxisEventData>(data))
        Engine::Script::Push(L, axis);
    else
        Engine::Script::Push(L, data);
    // The number of results left on the Lua stack, as a Lua getter has to report.
    return 1;
}

// Binds the event data classes, the event system and the components that receive events. UIEvent's
// methods do not call handlers directly: they go through its Simulate functions, so a script can
// raise an event with or without event data.
void BindEvents(Engine::TypeRegistry& r) {
    Engine::Script::BindEnum<UIEventTrigger>(r);
    Bind<Engine::BaseEventData>{r};
    Bind<Engine::PointerEventData>{r};
    Bind<Engine::AxisEventData>{r};
    Engine::Script::BindEnum<Engine::MoveDirection>(r);
    // The pointer as a player moves it: clicks by screen position or on an object's centre.
    Bind<Engine::EventSystem>(r)
        .StaticProperty("current", [] { return Engine::EventSystem::current(); })
        .Method("Click", [](Engine::EventSystem& s, Engine::Vector2 at) { s.Click(at); })
        .Method("ClickObject",
                [](Engine::EventSystem& s, Engine::GameObject* target) { return s.ClickObject(target); });
    Bind<UILuaEvent> luaEvent(r);
    luaEvent
        .Method("SetListener",
                [](UILuaEvent& e, int32_t trigger, LuaFunction handler) {
                    // Refused here, where the script error points at the faulty SetListener call,
                    // rather than later when the event fires.
                    if (!handler.Valid())
                        throw std::invalid_argument("SetListener: the handler is not a function");
                    e.SetListener(static_cast<UIEventTrigger>(trigger),
                                  UILuaEvent::EventDelegate(std::move(handler)));
                })
        .Method("ClearListener", &UILuaEvent::ClearListener)
        .Field("Parameter", &UILuaEvent::Parameter)
        .Property(
            "EventData", [](const UILuaEvent& e) { return e.EventData; },
            [](UILuaEvent& e, std::shared_ptr<Engine::BaseEventData> data) { e.EventData = std::move(data); })
        .StaticField("_latestEventTime", &UILuaEvent::_latestEventTime);
    // Kept as a pointer because the getter installed below outlives this function's binder. The
    // TypeInfo must therefore stay at the same address for as long as that getter can be called.
    const Engine::TypeInfo* luaEventInfo = &luaEvent.Info();
    // Replaces only the getter that Property made for EventData. That one returns the static type,
    // shared_ptr<BaseEventData>; the replacement lets PushEventData choose the class, so scripts
    // can reach pointer or axis members. The setter stays as bound.
    for (Engine::ScriptMember& m : luaEvent.Info().script.members)
        if (m.name == "EventData")
            m.get = [luaEventInfo](lua_State* L) {
                return PushEventData(L, Engine::Script::SelfOf<UILuaEvent>(L, *luaEventInfo).EventData);
            };

    using Pointer = std::shared_ptr<Engine::PointerEventData>;
    using Base = std::shared_ptr<Engine::BaseEventData>;
    Bind<UIEvent> uiEvent(r);
    uiEvent.Method("PlayAudio", &UIEvent::PlayAudio)
        .Method("OnEndEdit", &UIEvent::OnEndEdit)
        .Property("Interactive", &UIEvent::Interactive, &UIEvent::SetInteractive)
        .Property("Highlight", &UIEvent::Highlight, &UIEvent::SetHighlight)
        .Property("ClickPassEvent", &UIEvent::ClickPassEvent, &UIEvent::SetClickPassEvent)
        .Method("OnMove", [](UIEvent& e, std::shared_ptr<Engine::AxisEventData> d) { e.SimulateMove(d); })
        .Method("OnMove", [](UIEvent& e) { e.SimulateMove(nullptr); });
    // Each row pairs a script method name with the trigger it simulates. A new row is enough to
    // bind another event, provided its data is a PointerEventData; events with plain data belong
    // in kBase.
    static constexpr std::pair<const char*, UIEventTrigger> kPointer[] = {
        {"OnPointerEnter", UIEventTrigger::PointerEnter},
        {"OnPointerExit", UIEventTrigger::PointerExit},
        {"OnPointerDown", UIEventTrigger::PointerDown},
        {"OnPointerUp", UIEventTrigger::PointerUp},
        {"OnPointerClick", UIEventTrigger::PointerClick},
        {"OnDrop", UIEventTrigger::Drop},
        {"OnScroll", UIEventTrigger::Scroll},
        {"OnInitializePotentialDrag", UIEventTrigger::InitializePotentialDrag},
    };
    for (const auto& [name, trigger] : kPointer) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // Capturing it by value also gives each method its own trigger after the loop has ended.
        const UIEventTrigger t = trigger;
        uiEvent.Method(name, [t](UIEvent& e, Pointer d) { e.SimulatePointer(t, d); })
            .Method(name, [t](UIEvent& e) { e.SimulatePointer(t, nullptr); });
    }
    // Kept apart from kPointer because these events go through SimulateBase, which takes the base
    // data class.
    static constexpr std::pair<const char*, UIEventTrigger> kBase[] = {
        {"OnUpdateSelected", UIEventTrigger::UpdateSelected},
        {"OnSelect", UIEventTrigger::Select},
        {"OnDeselect", UIEventTrigger::Deselect},
        {"OnSubmit", UIEventTrigger::Submit},
        {"OnCancel", UIEventTrigger::Cancel},
    };
    for (const auto& [name, trigger] : kBase) {
        const UIEventTrigger t = trigger;
        // Two overloads for each name: one passes the script's event data on, the other passes
        // nullptr when the script gives none.
        uiEvent.Method(name, [t](UIEvent& e, Base d) { e.SimulateBase(t, d); }).Method(name, [t](UIEvent& e) {
            e.SimulateBase(t, nullptr);
        });
    }

    Bind<EventClickPenetrate>(r).Method("OnPointerClick", [](EventClickPenetrate& p, Pointer d) {
        // OnPointerClick takes its data by reference, so a null pointer has to be turned into a
        // script error before the dereference below.
        if (!d)
            throw std::invalid_argument(
                "EventClickPenetrate.OnPointerClick: passing the click on needs its event data");
        // Whatever event system the data carried is replaced by the current one. The data is
        // shared, so the caller's object changes as well.
        d->eventSystem = Engine::EventSystem::current();
        p.OnPointerClick(*d);
    });
    Bind<UIAnimationEvent>(r)
        .Method("AnimationEnd", &UIAnimationEvent::AnimationEnd)
        .Field("AnimationEndHandler", &UIAnimationEvent::AnimationEndHandler);
}

// Adds one SetColor(color, includeChilds) method to a widget's binder, forwarding to
// UIUtility::SetColor. It is a template because the binder and the lambda's first parameter both
// depend on the widget class; a new W needs a matching UIUtility::SetColor.
template <class W>
void BindSetColor(Bind<W>& bind) {
    bind.Method("SetColor", [](W& w, Engine::Color color, bool includeChilds) {
        UIUtility::SetColor(w, color, includeChilds);
    });
}

// Binds the widget classes. Plain data is exposed with Field, while values that have a setter go
// through it, so assigning text or value from a script runs the same code as a C++ call to SetText
// or SetValue.
void BindWidgets(Engine::TypeRegistry& r) {
    // Named, unlike the temporaries used for other widgets, because BindSetColor needs the same
    // binder once the chain has ended. UIImage and UIRawImage below do this for the same reason.
    Bind<UIText> text(r);
    text.Property(
            "text", [](const UIText& t) { return t.text(); },
            [](UIText& t, std::string s) { t.SetText(std::move(s)); })
        .Property(
            "maxVisibleCharacters", [](const UIText& t) { return t.maxVisibleCharacters; },
            [](UIText& t, int v) { t.maxVisibleCharacters = v; })
        .Property(
            "enabled", [](const UIText& t) { return t.enabled(); },
            [](UIText& t, bool v) { t.SetEnabled(v); })
        .Method("StartTypeWriter", &UIText::StartTypeWriter)
        .Method("StopTypeWriter", &UIText::StopTypeWriter);
    BindSetColor(text);
    Bind<UISlider>(r)
        .Field("parameter", &UISlider::parameter)
        .Field("onChanged", &UISlider::onChanged)
        .Property(
            "value", [](const UISlider& s) { return s.value(); }, [](UISlider& s, float v) { s.SetValue(v); })
        .Method("SetValueWithoutNotify", [](UISlider& s, float v) { s.SetValueWithoutNotify(v); });
    Bind<UIDropdown>(r)
        .Field("parameter", &UIDropdown::parameter)
        .Field("onChanged", &UIDropdown::onChanged)
        .Property(
            "value", [](const UIDropdown& d) { return d.value(); },
            [](UIDropdown& d, int v) { d.SetValue(v); })
        .Method("ClearOptions", [](UIDropdown& d) { d.ClearOptions(); })
        .Method("AddOption", [](UIDropdown& d, std::string text) { d.AddOption(text, {}); })
        .Method("AddOption", [](UIDropdown& d, const std::string& text,
                                const std::string& sprite) { d.AddOption(text, sprite); })
        .Method("GetOptionText",
                [](const UIDropdown& d, int index) {
                    // The index counts from 0, unlike a Lua array. With three options, 0 to 2 give
                    // their text, while -1 and 3 give an empty string instead of reading outside
                    // the list.
                    const auto& o = d.options();
                    return index >= 0 && index < static_cast<int>(o.size()) ? o[index].text : std::string();
                })
        .Property("optionCount", [](const UIDropdown& d) { return static_cast<int>(d.options().size()); });
    Bind<UIToggle>(r)
        .Field("parameter", &UIToggle::parameter)
        .Field("onChanged", &UIToggle::onChanged)
        .Field("beforeClick", &UIToggle::beforeClick)
        .Field("afterClick", &UIToggle::afterClick)
        .Property(
            "isOn", [](const UIToggle& t) { return t.isOn(); }, [](UIToggle& t, bool v) { t.SetIsOn(v); })
        .Method("OnPointerClick", [](UIToggle& t, std::shared_ptr<Engine::PointerEventData> d) {
            // The toggle needs event data even when the script passes none, so the call works on a
            // local object. Data that is given is copied into it, which leaves the caller's object
            // untouched.
            Engine::PointerEventData data(Engine::EventSystem::current());
            if (d) data = *d;
            // Set again after the copy, because the assignment above overwrites the event system
            // given to the constructor.
            data.eventSystem = Engine::EventSystem::current();
            t.OnPointerClick(data);
        });
    Bind<UIInputField>(r)
        .Field("parameter", &UIInputField::parameter)
        .Field("onChanged", &UIInputField::onChanged)
        .Field("onSubmit", &UIInputField::onSubmit)
        .Property(
            "text", [](const UIInputField& f) { return f.text(); },
            [](UIInputField& f, std::string s) { f.SetText(std::move(s)); });
    Bind<UIImage> image(r);
    // The sprite name comes last in both overloads: one string is a sprite, two are an atlas and
    // then a sprite.
    image.Method("LoadSprite", [](UIImage& i, const std::string& sprite) { i.LoadSprite(sprite); })
        .Method("LoadSprite", [](UIImage& i, const std::string& atlas,
                                 const std::string& sprite) { i.LoadSprite(atlas, sprite); })
        .Method("DOColor",
                [](UIImage& i, Engine::Color c, float d) { return UIExtensions::DOColor(i, c, d); })
        .Method("DOFade", [](UIImage& i, float a, float d) { return UIExtensions::DOFade(i, a, d); })
        .Method("DOFillAmount",
                [](UIImage& i, float amount, float d) { return UIExtensions::DOFillAmount(i, amount, d); });
    BindSetColor(image);
    Bind<UIScrollRect>{r};
    Bind<UIRawImage> raw(r);
    raw.Property(
           "enabled", [](const UIRawImage& i) { return i.enabled(); },
           [](UIRawImage& i, bool v) { i.SetEnabled(v); })
        .Method("SetTexture",
                [](UIRawImage& i, const std::string& name, ScriptTextureCallback callback) {
                    // Guarded in the same way as KesUI.SetTexture, since this callback is also run
                    // by C++ code.
                    i.SetTexture(name, Protected(std::move(callback)));
                })
        .Method("SetTexture", [](UIRawImage& i, const std::string& name) { i.SetTexture(name, {}); })
        .Method("ReleaseTexture", &UIRawImage::ReleaseTexture)
        .Method("SetRenderTexture", &UIRawImage::SetRenderTexture)
        .Method("SetCameraRenderMode", &UIRawImage::SetCameraRenderMode)
        .Method("SetOrthographic", &UIRawImage::SetOrthographic)
        .Method("SetPerspective", &UIRawImage::SetPerspective)
        .Method("SetRenderGroupPosition", &UIRawImage::SetRenderGroupPosition)
        .Method("SetRenderCameraPosition", &UIRawImage::SetRenderCameraPosition)
        .Method("SetRenderCameraRotation", &UIRawImage::SetRenderCameraRotation)
        .Method("SetRenderRootPosition", &UIRawImage::SetRenderRootPosition)
        .Method("SetRenderRootRotation", &UIRawImage::SetRenderRootRotation)
        .Method("SetRenderRootScale", &UIRawImage::SetRenderRootScale)
        .Method("SetRenderObjectPosition", &UIRawImage::SetRenderObjectPosition)
        .Method("SetRenderObjectRotation", &UIRawImage::SetRenderObjectRotation)
        .Method("SetRenderObjectScale", &UIRawImage::SetRenderObjectScale)
        .Method("SetRenderLightPosition", &UIRawImage::SetRenderLightPosition)
        .Method("StartRenderObjectLight", &UIRawImage::StartRenderObjectLight)
        .Method("StopRenderObjectLight", &UIRawImage::StopRenderObjectLight);
    BindSetColor(raw);
    Bind<UIRawImageSheetSwitch>(r).Property(
        "onChange", [](const UIRawImageSheetSwitch& s) { return s.scriptOnChange(); },
        [](UIRawImageSheetSwitch& s, std::function<void(Engine::Vector2)> f) {
            s.SetScriptOnChange(std::move(f));
        });

    Engine::Script::BindEnum<UIButtonHelper::ButtonState>(r);
    // graphic is given a getter and no setter, so scripts can use the component it returns but
    // cannot assign another. The same holds for text on UITextGradientHelper.
    Bind<GraphicColorHelper>(r)
        .Method("SwitchColor", &GraphicColorHelper::SwitchColor)
        .Property("graphic", [](GraphicColorHelper& h) { return h.graphic(); });
    Bind<MultiStyle>(r)
        .Method("ApplyStyle", &MultiStyle::ApplyStyle)
        .Method("ApplyActivateState", &MultiStyle::ApplyActivateState)
        .Method("OnActivate", &MultiStyle::OnActivate)
        .Method("OnInactivate", &MultiStyle::OnInactivate);
    // The C++ functions take references, while a script can hand over a null object. Each wrapper
    // therefore tests the pointer first and throws std::invalid_argument naming the script
    // function, so the message shows which call was wrong. Colour channels are uint8_t values, 0
    // to 255. The two fill colour functions accept any Graphic, but the outline and font style
    // ones need a Text.
    Bind<UIExtensions>(r)
        .Static("SetColor",
                [](Engine::Graphic* text, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) {
                    if (!text) throw std::invalid_argument("UIExtensions.SetColor: the text is none");
                    UIExtensions::SetColor(*text, cr, cg, cb, ca);
                })
        .Static("DOFadeColor",
                [](Engine::Graphic* text, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca, float duration) {
                    if (!text) throw std::invalid_argument("UIExtensions.DOFadeColor: the text is none");
                    return UIExtensions::DOFadeColor(*text, cr, cg, cb, ca, duration);
                })
        .Static("SetOutlineColor",
                [](Engine::Text* text, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) {
                    if (!text) throw std::invalid_argument("UIExtensions.SetOutlineColor: the text is none");
                    UIExtensions::SetOutlineColor(*text, cr, cg, cb, ca);
                })
        .Static("SetTextFontStyle", [](Engine::Text* text, uint8_t fontStyle) {
            if (!text) throw std::invalid_argument("UIExtensions.SetTextFontStyle: the text is none");
            UIExtensions::SetTextFontStyle(*text, fontStyle);
        });
    Bind<UITextGradientHelper>(r)
        .Method("SwitchGradient", &UITextGradientHelper::SwitchGradient)
        .Property("text", [](UITextGradientHelper& h) { return h.text(); });
}

// Binds UIPanel: its callbacks, state, lookups by object name, and opening and closing. The
// argument-taking forms of Open, Close and UpdateActive convert their table with ToArgs, and the
// visibility callbacks turn such arguments back into a table.
void BindPanel(Engine::TypeRegistry& r) {
    Engine::Script::BindEnum<EUILayer>(r);
    Bind<UIPanel>(r)
        .Field("OnInitialize", &UIPanel::OnInitialize)
        .Property(
            "OnVisible", [](const UIPanel& p) { return p.OnVisibleFunction; },
            [](UIPanel& p, LuaFunction fn) {
                // The function is stored twice: as a delegate for C++ to call, and as it is, so
                // that reading OnVisible returns what the script assigned. The delegate must be
                // made first, because the next line moves fn away. Assigning an invalid function
                // clears the delegate.
                p.OnVisible = ToVisibleDelegate(fn);
                p.OnVisibleFunction = std::move(fn);
            })
        .Property(
            "OnInvisible", [](const UIPanel& p) { return p.OnInvisibleFunction; },
            [](UIPanel& p, LuaFunction fn) {
                // Uses the same pair of fields and the same order as OnVisible; both must be
                // updated together, or a script would read back a function other than the one
                // being called.
                p.OnInvisible = ToVisibleDelegate(fn);
                p.OnInvisibleFunction = std::move(fn);
            })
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
        .Method("FindScrollRect", [](const UIPanel& p, const std::string& n) { return p.FindScrollRect(n); })
        .Method("FindEvent", [](const UIPanel& p, const std::string& n) { return p.FindEvent(n); })
        .Method("Initialize", &UIPanel::Initialize)
        .Method("ReplaceUIText", &UIPanel::ReplaceUIText)
        .Method("Open", [](UIPanel& p) { p.Open(); })
        .Method("Open", [](UIPanel& p, const Engine::Script::LuaTable& args) { p.Open(ToArgs(args)); })
        .Method("Close", [](UIPanel& p) { p.Close(); })
        .Method("Close", [](UIPanel& p, const Engine::Script::LuaTable& args) { p.Close(ToArgs(args)); })
        .Method("UpdateActive",
                [](UIPanel& p, const Engine::Script::LuaTable& args) { p.UpdateActive(ToArgs(args)); });
}

}  // namespace

void RegisterUiScriptBindings(Engine::TypeRegistry& r) {
    // Comes first so that UIPanel is in the registry before the next line looks it up.
    RegisterUiPanelsTypes(r);
    // FindObject is added by BindPanel, the last step, and so marks an earlier call that got that
    // far. If it is renamed there, this test must follow, or a second call would add every member
    // again.
    if (HasMember(r.Get<UIPanel>(), "FindObject")) return;  // members are appended: bind once
    BindRoot(r);
    BindEvents(r);
    BindWidgets(r);
    BindPanel(r);
}

}  // namespace Kestrune::UI
