#pragma once
// Data of UI events: base (selection, submit, cancel), pointer and axis (move) events.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"

namespace Engine {

class Camera;  // engine/render/camera.h
class EventSystem;
class Graphic;

struct BaseEventData {
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
};

// One hit of a raycast; results are ordered front to back.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Camera> camera;  // the event camera of the hit's canvas (none for overlay canvases)
    Vector2 screenPosition;
    bool overlay = true;
    float cameraDepth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;  // position in the canvas hierarchy's draw order; higher is in front
    bool isValid() const { return static_cast<bool>(gameObject); }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData : BaseEventData {
    using BaseEventData::BaseEventData;
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the object that took the press (a press or click handler)
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> pointerDrag;
    Ref<GameObject> lastPress;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;

    Camera* pressEventCamera() const { return pointerPressRaycast.camera.Get(); }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.Get(); }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct AxisEventData : BaseEventData {
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace Engine
