/*
 * Mirrors the patch screen to the log by polling the current UIPatchManager on each update. It
 * compares message, progress tenth and dialog text with those last logged, so unchanged frames
 * write nothing. With autoConfirm it then fires the confirm button's click listener, which runs
 * the same handler a real click would.
 */
#include "kestrune/resources/patchscreen/patch_screen_console.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/log/debug.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/patchscreen/ui_patch_manager.h"
#include "kestrune/ui/events/ui_lua_event.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/widgets/ui_slider.h"

namespace Kestrune::Resource {
namespace {

std::string TextOf(const Engine::Ref<UI::UIText>& text) {
    const UI::UIText* t = text.Get();
    return t ? t->text() : std::string();
}

}  // namespace

void PatchScreenConsole::Update() {
    UIPatchManager* screen = UIPatchManager::Current();
    if (!screen) return;
    const UIPatch& patch = screen->uiPatch();
    const UI::UISlider* slider = patch.SliderProgress.Get();
    const std::string message = TextOf(patch.Message);
    // Rounds down to whole tenths: 0.37 gives 3, so the next line comes at 0.4. A missing slider
    // counts as 0.
    const int tenth = slider ? static_cast<int>(std::floor(slider->value() * 10)) : 0;
    if (!message.empty() && (message != _lastMessage || tenth != _lastTenth)) {
        Engine::Debug::Log(fmt::format("[Patch screen] {} {}", message, TextOf(patch.Progress)));
        _lastMessage = message;
        _lastTenth = tenth;
    }
    if (!screen->DialogOpen()) {
        // Forgetting the closed dialog lets the same text be logged and confirmed again when it
        // reopens.
        _lastDialog.clear();
        return;
    }
    const UICheck& check = screen->uiCheck();
    const bool cancel = check.ButtonCancel.Get() && check.ButtonCancel->gameObject()->activeSelf();
    const std::string dialog = fmt::format("{} | {} [{}{}]", TextOf(check.Title), TextOf(check.Content),
                                           TextOf(check.ButtonConfirmText), cancel ? "/" + TextOf(check.ButtonCancelText) : "");
    if (dialog == _lastDialog) return;
    // Stored before the press, so a dialog that stays open with the same text is not pressed
    // again.
    _lastDialog = dialog;
    Engine::Debug::Log("[Patch screen] dialog: " + dialog);
    if (!autoConfirm) return;
    if (UI::UILuaEvent* confirm = check.ButtonConfirm.Get()) {
        Engine::Debug::Log("[Patch screen] pressing " + TextOf(check.ButtonConfirmText));
        confirm->CallEventDelegate(UI::UIEventTrigger::PointerClick);
    }
}

void RegisterPatchScreenConsoleTypes(Engine::TypeRegistry& registry) {
    if (registry.Of<PatchScreenConsole>()) return;
    registry.Register<PatchScreenConsole, Engine::Behaviour>("Kestrune.Resource.PatchScreenConsole")
        .Field("autoConfirm", &PatchScreenConsole::autoConfirm);
}

}  // namespace Kestrune::Resource
