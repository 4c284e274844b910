#pragma once
// EventClickPenetrate: passes clicks on to the element beneath (the first other hit at the
// pointer, on that object alone) while IsPenetrate is on.
#include "engine/core/component.h"
#include "engine/ui/event_interfaces.h"

namespace Kestrune::UI {

class EventClickPenetrate : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    bool IsPenetrate = true;

    void OnPointerClick(Engine::PointerEventData& eventData) override;
};

}  // namespace Kestrune::UI
