/*
 * Keeps a single process-wide record of the pointer device in a function-local static. The setters
 * overwrite parts of it and the getters read it back, with no per-frame step in between. A wheel
 * delta or held button therefore stays readable until it is set again or Reset runs.
 */
#include "engine/ui/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

struct InputState {
    std::vector<Touch> touches;
    Vector2 mouse;
    bool buttons[3] = {false, false, false};
    Vector2 wheel;
};

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input.GetTouch: no touch " + std::to_string(index));
    return touches[static_cast<size_t>(index)];
}

Vector2 Input::mousePosition() {
    return State().mouse;
}

bool Input::GetMouseButton(int button) {
    // The range test comes first, so an index such as -1 or 3 gives false without reading outside
    // the array.
    return button >= 0 && button < 3 && State().buttons[button];
}

Vector2 Input::mouseScrollDelta() {
    return State().wheel;
}

void Input::SetTouch(int fingerId, Vector2 position) {
    auto& touches = State().touches;
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it != touches.end())
        it->position = position;
    else
        touches.push_back({fingerId, position});
}

// Later touches move down one place: with fingers 7, 8 and 9 listed, removing 8 makes index 1
// return finger 9. An unknown finger changes nothing.
void Input::RemoveTouch(int fingerId) {
    std::erase_if(State().touches, [&](const Touch& t) { return t.fingerId == fingerId; });
}

void Input::SetMousePosition(Vector2 position) {
    State().mouse = position;
}

void Input::SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) State().buttons[button] = held;
}

void Input::SetMouseScrollDelta(Vector2 delta) {
    State().wheel = delta;
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace Engine
