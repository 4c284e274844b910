#pragma once
// UIDrag: turns raw pointer input over a UI area into script callbacks: a one-finger (or mouse)
// drag with a start threshold and an optional long-press start, a two-finger pinch (or the
// mouse wheel) reported as changes of the finger distance, a click dropped after a drag or
// pinch, pointer down and up notices, and an optional press feedback (the area grows by 10 %
// while held). The per-frame step reads the input device; pointer ids are its touch numbers.
// Callback errors are logged and the component goes on. Main thread only.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/event_interfaces.h"

namespace Kestrune::UI {

class UIDrag : public Engine::Behaviour,
               public Engine::IPointerClickHandler,
               public Engine::IPointerDownHandler,
               public Engine::IPointerUpHandler {
public:
    static constexpr int32_t kNoMagnitude = std::numeric_limits<int32_t>::min();

    float DragThreshold = 10;
    float PressThreshold = 0;
    // OnDragHandler(isDragging, from, to, sender), OnScaleHandler(delta, sender),
    // OnClickHandler / OnPointerDownHandler / OnPointerUpHandler(position, sender).
    Engine::Script::LuaFunction OnDragHandler, OnScaleHandler, OnClickHandler, OnPointerDownHandler,
        OnPointerUpHandler;
    Engine::Script::LuaRef Parameter;
    bool PressScale = false;

    void ResetState();
    bool dragStarted() const { return _dragStart; }
    bool scaleStarted() const { return _scaleStart; }
    int32_t heldPointers() const { return static_cast<int32_t>(_touchs.size()); }

    void Start() override;
    void Update() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    void OnDrag(Engine::Vector2 touchPosition);
    void OnDragEnd();
    void OnScale(int32_t touchMagnitude);
    void OnScaleEnd();
    void StepPressScale();
    // The device's touch for a pointer id: only for ids the device has a touch number for.
    static bool TouchOf(int pointerId, Engine::Vector2& position);

    static constexpr float kNotTracking = -std::numeric_limits<float>::infinity();

    std::vector<int> _touchs;
    bool _dragStart = false;
    bool _dragReported = false;  // the drag handler heard a start since the last end
    float _dragPressTime = 0;
    Engine::Vector2 _dragStartPosition{kNotTracking, kNotTracking};
    Engine::Vector2 _dragLastPosition{kNotTracking, kNotTracking};
    bool _scaleStart = false;
    int32_t _scaleMagnitude = kNoMagnitude;
    bool _pressScaleStarted = false;
    Engine::Vector3 _defaultScale{1, 1, 1};
    Engine::Vector3 _pressedScale{1.1f, 1.1f, 1.1f};
    float _scaleTime = 0;
};

}  // namespace Kestrune::UI
