#pragma once
// UITabGroup with its UITabElement children: an accordion of toggles. Turning an element's toggle
// on sets the target height of its board (a grid of entries) to the height of all its entries;
// every frame each board eases from its size toward its target, within 1 / blendSpeed seconds
// of the last opening (real time). Main thread only.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace Kestrune::UI {

class UITabGroup;

class UITabElement : public Engine::Behaviour {
public:
    Engine::Ref<Engine::GridLayoutGroup> childBoard;
    Engine::Ref<UITabGroup> root;
    Engine::Ref<Engine::Toggle> toggle;
    float CurrentSizeY = 0;

    // Throws std::logic_error when the element has no UITabGroup above it.
    void UpdateCurrentSizeY(bool isOn);
    float GetMaxSizeY() const;
    // The height of the toggle's target graphic; 0 without one.
    float ToggleGraphicHeight() const;

    void OnEnable() override;
    void OnDisable() override;
};

class UITabGroup : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<UITabElement>> elements;
    Engine::Ref<Engine::ToggleGroup> group;
    float nowTime = 0;
    Engine::Ref<Engine::RectTransform> content;
    float currentDetla = 0;
    float blendSpeed = 1;

    // Real seconds since start-up while playing, else 0.
    static float NowTime();
    void UpdateTotalHeight();

    void Update() override;
};

}  // namespace Kestrune::UI
