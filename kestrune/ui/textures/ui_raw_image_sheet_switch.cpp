/*
 * Turns a row and cell into a UV rectangle and tells the listeners when it changes. OnEnable finds
 * the raw image, and Update compares the public fields with the last applied state, so writing a
 * field takes effect at the next Update.
 */
#include "kestrune/ui/textures/ui_raw_image_sheet_switch.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/log/debug.h"

namespace Kestrune {

void UIRawImageSheetSwitch::SetScriptOnChange(std::function<void(Engine::Vector2)> handler) {
    // The old listener goes first, so at most one script handler is registered; an empty handler
    // just clears it.
    if (scriptToken_) onChange.Remove(scriptToken_);
    scriptToken_ = 0;
    scriptOnChange_ = std::move(handler);
    if (!scriptOnChange_) return;
    scriptToken_ = onChange.Add([handler = scriptOnChange_](Engine::Vector2 cellRow) {
        try {
            handler(cellRow);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    });
}

void UIRawImageSheetSwitch::OnEnable() {
    raw = gameObject()->GetComponent<Engine::RawImage>();
}

void UIRawImageSheetSwitch::Update() {
    const State state{rowIndex, cellIndex, sheetSize.x, sheetSize.y};
    if (applied_ && state == last_) return;
    // A sheet without cells has no UV rectangle (1 / 0); wait for a usable size.
    if (sheetSize.x <= 0 || sheetSize.y <= 0) return;
    Engine::RawImage* image = raw.Get();
    if (!image) return;
    // Recorded only after the checks above, so an unusable size or a missing image is tried again
    // next frame.
    applied_ = true;
    last_ = state;
    const float sx = static_cast<float>(sheetSize.x), sy = static_cast<float>(sheetSize.y);
    // Cell 2 of row 1 in a 4 by 4 sheet gives x 0.5, y 0.25 and a size of 0.25 each way.
    image->uvRect =
        Engine::Rect(static_cast<float>(cellIndex) / sx, static_cast<float>(rowIndex) / sy, 1 / sx, 1 / sy);
    onChange.Invoke(Engine::Vector2(static_cast<float>(cellIndex), static_cast<float>(rowIndex)));
}

}  // namespace Kestrune
