#pragma once
// UIScaleTabGroup: a column (or row) of copies of one tab template. A tab may hold a nested group
// (its sub-list): showing a sub-list stretches it open vertically, collapses the sub-list open
// before it and slides the tabs below to make room, all over `duration` seconds of game time.
// The group steps its own animations every frame. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

class UIScaleTabGroup : public Engine::Behaviour {
public:
    enum class Direct { Horizontal = 0, Vertical = 1 };

    Direct increaseDirect = Direct::Vertical;
    float duration = 0.5f;
    Engine::Vector2 padding{0, 0};
    Engine::Ref<Engine::RectTransform> baseObject;
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    int32_t currentCount = 0;
    Engine::Ref<Engine::RectTransform> rectTransform;
    bool active = false;
    float activeStartTime = 0;
    Engine::Vector3 currentScale{1, 1, 1};
    float offsetStartTime = 0;
    int32_t showOffsetIndex = -1;
    Engine::Vector2 showOffsetSize{0, 0};
    int32_t hideOffsetIndex = -1;
    Engine::Vector2 hideOffsetSize{0, 0};
    Engine::Vector2 scrollRectSize{0, 0};

    // Throws std::logic_error without baseObject (nothing changes then).
    std::vector<Engine::GameObject*> SetTabCount(int32_t count);
    void SetActive(bool active, bool direct);
    void Show() { Show(false); }
    void ShowDirect() { Show(true); }

    void UpdateSize(float progress);
    // Does nothing without baseObject.
    void UpdateOffset(float progress);

    void Awake() override;
    void Update() override;

private:
    void Show(bool direct);
    // Elapsed / duration; 1 (done) for a duration of 0 or less.
    float Progress(float startTime, float now) const;
};

}  // namespace Kestrune::UI
