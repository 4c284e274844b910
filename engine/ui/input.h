#pragma once
// Input: the pointer device as the UI reads it: touches (numbered in the order the device
// lists them), the mouse position, buttons and wheel. The state is what was last set: platform
// glue, or a test, drives it through the setters (EventSystem's touch calls keep the touch list
// in step with the pointer events they send). Main thread only.
#include <vector>

#include "engine/math/vector2.h"

namespace Engine {

struct Touch {
    int fingerId = 0;
    Vector2 position;
};

class Input {
public:
    static int touchCount();
    // Throws std::out_of_range outside 0 .. touchCount() - 1.
    static Touch GetTouch(int index);
    static Vector2 mousePosition();
    // Button 0 primary, 1 secondary, 2 middle; false for any other.
    static bool GetMouseButton(int button);
    static Vector2 mouseScrollDelta();

    // Adds the finger at the end of the list, or moves it where it is.
    static void SetTouch(int fingerId, Vector2 position);
    static void RemoveTouch(int fingerId);
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool held);
    static void SetMouseScrollDelta(Vector2 delta);
    // No touches, no buttons, mouse at (0, 0), no wheel motion.
    static void Reset();
};

}  // namespace Engine
