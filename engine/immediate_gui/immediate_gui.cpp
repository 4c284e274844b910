/*
 * Keeps one process-wide list of drawn controls and at most one queued click. Each control call
 * records an entry, tries to take the click, and stores its resulting value in that entry. The
 * list restarts with the first control of a new frame, but an untaken click waits across frames.
 */
#include "engine/immediate_gui/immediate_gui.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/frame_key.h"

namespace Engine {
namespace {

struct GuiState {
    std::vector<GuiControl> drawn;
    size_t used = 0;
    FrameKey frame;
    std::optional<Vector2> click;
};

GuiState& state() {
    static GuiState s;
    return s;
}

// Entries are reused, so every field is overwritten here. The returned reference holds only until
// the next Record, which may grow the list.
GuiControl& Record(GuiControlKind kind, const Rect& rect, std::string_view text) {
    GuiState& s = state();
    const FrameKey frame = CurrentFrameKey();
    if (frame != s.frame) {
        s.used = 0;
        s.frame = frame;
    }
    if (s.used == s.drawn.size()) s.drawn.emplace_back();
    GuiControl& c = s.drawn[s.used++];
    c.kind = kind;
    c.rect = rect;
    c.text.assign(text.data(), text.size());
    c.value = 0;
    return c;
}

// The queued click when it falls inside `rect` (taken), else none.
std::optional<Vector2> TakeClick(const Rect& rect) {
    // A miss leaves the click queued for later controls; a hit empties the queue, so overlapping
    // controls cannot both react.
    GuiState& s = state();
    if (!s.click || !rect.Contains(*s.click)) return std::nullopt;
    return std::exchange(s.click, std::nullopt);
}

// Also works when `from` is the larger end. A slider from 10 to 20 at x 100, width 200, clicked at
// x 150 gives t = 0.25 and 12.5.
float Along(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

bool ImmediateGui::Button(const Rect& rect, std::string_view text) {
    GuiControl& c = Record(GuiControlKind::Button, rect, text);
    const bool pressed = TakeClick(rect).has_value();
    c.value = pressed ? 1.0f : 0.0f;
    return pressed;
}

void ImmediateGui::Label(const Rect& rect, std::string_view text) {
    Record(GuiControlKind::Label, rect, text);
}

float ImmediateGui::HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue) {
    GuiControl& c = Record(GuiControlKind::HorizontalSlider, rect, {});
    // The width test guards the division; the click is taken before it either way.
    if (auto p = TakeClick(rect); p && rect.width != 0)
        value = Along(leftValue, rightValue, (p->x - rect.x) / rect.width);
    c.value = value;
    return value;
}

float ImmediateGui::VerticalSlider(const Rect& rect, float value, float topValue, float bottomValue) {
    GuiControl& c = Record(GuiControlKind::VerticalSlider, rect, {});
    if (auto p = TakeClick(rect); p && rect.height != 0)
        value = Along(topValue, bottomValue, (p->y - rect.y) / rect.height);
    c.value = value;
    return value;
}

bool ImmediateGui::Toggle(const Rect& rect, bool value, std::string_view text) {
    GuiControl& c = Record(GuiControlKind::Toggle, rect, text);
    if (TakeClick(rect)) value = !value;
    c.value = value ? 1.0f : 0.0f;
    return value;
}

void ImmediateGui::Click(Vector2 point) {
    // A second click queued before the first is taken replaces it.
    state().click = point;
}

std::span<const GuiControl> ImmediateGui::Drawn() {
    const GuiState& s = state();
    // Without this test, a frame that has drawn nothing yet would report the previous frame's
    // controls.
    if (s.frame != CurrentFrameKey()) return {};
    return {s.drawn.data(), s.used};
}

void ImmediateGui::Clear() {
    GuiState& s = state();
    s.used = 0;
    s.click.reset();
}

}  // namespace Engine
