/*
 * Runs a panel's life: Initialize fills in the placeholder texts, calls OnInitialize and leaves
 * the panel hidden; Open and Close then switch it. Both go through SetVisibleAndUpdate, which
 * stores the flag, tells VisibleSetter, sets the game object active or inactive and calls
 * OnVisible or OnInvisible.
 */
#include "kestrune/ui/panels/ui_panel.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/log/debug.h"
#include "kestrune/ui/panels/text_key_replacer.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {

namespace {

// An exception from the callback is logged and goes no further, so the panel's own steps after it
// still run.
template <class F, class... A>
void CallProtected(const F& callback, A&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<A>(args)...);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

void UIPanel::Awake() {
    _canvasGroup = gameObject()->GetComponent<Engine::CanvasGroup>();
}

Engine::CanvasGroup* UIPanel::CanvasGroup() {
    // Looks again when the cached component is gone or about to be; a panel without one searches
    // on every call.
    if (!_canvasGroup || _canvasGroup->IsDestroyRequested())
        _canvasGroup = gameObject()->GetComponent<Engine::CanvasGroup>();
    return _canvasGroup.Get();
}

Engine::RectTransform* UIPanel::RectTransform() {
    if (!_rectTransform || _rectTransform->IsDestroyRequested())
        _rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
    return _rectTransform.Get();
}

// Stores and announces the flag only; the game object and the visibility callbacks are left alone.
void UIPanel::SetVisible(bool value) {
    _visible = value;
    if (VisibleSetter) VisibleSetter(value);
}

Engine::GameObject* UIPanel::FindObject(std::string_view name) const {
    for (const auto& ref : objects)
        if (Engine::GameObject* go = ref.Get(); go && !go->IsDestroyRequested() && go->name() == name)
            return go;
    return nullptr;
}

void UIPanel::ReplaceUIText() {
    std::vector<UIText*> all;
    gameObject()->GetComponentsInChildren<UIText>(all, true);
    if (all.empty()) return;
    UISettings* settings = UISettings::Instance();
    if (!settings) return;
    // The compiled pattern is kept until the settings name another one.
    static std::string cachedPattern;
    static std::unique_ptr<TextKeyReplacer> cachedReplacer;
    // The replacer is shared by all panels. Its pattern is stored only after compiling, so a bad
    // pattern throws and leaves the earlier pair matched.
    if (!cachedReplacer || cachedPattern != settings->TextReplacePattern()) {
        cachedReplacer = std::make_unique<TextKeyReplacer>(settings->TextReplacePattern());
        cachedPattern = settings->TextReplacePattern();
    }
    const std::function<std::string(int32_t)> textOf = [](int32_t key) { return KesUI::GetText(key); };
    for (UIText* text : all) text->SetText(cachedReplacer->Replace(text->text(), textOf));
}

void UIPanel::Initialize() {
    ReplaceUIText();
    CallProtected(OnInitialize);
    // Comes after OnInitialize, so a panel opened in that callback is hidden again; OnInvisible
    // then runs with empty arguments.
    _visible = false;
    if (VisibleSetter) VisibleSetter(false);
    UpdateActive({});
}

void UIPanel::SetVisibleAndUpdate(bool visible, const Args& args) {
    if (IsDestroyRequested() || gameObject()->IsDestroyRequested()) return;
    _visible = visible;
    if (VisibleSetter) VisibleSetter(_visible);
    UpdateActive(args);
}

void UIPanel::Open(const Args& args) {
    SetVisibleAndUpdate(true, args);
}
void UIPanel::Close(const Args& args) {
    SetVisibleAndUpdate(false, args);
}

void UIPanel::UpdateActive(const Args& args) {
    // Done before the callback, so OnVisible finds the object already set active.
    gameObject()->SetActive(_visible);
    CallProtected(_visible ? OnVisible : OnInvisible, args);
}

}  // namespace Kestrune::UI
