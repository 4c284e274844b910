#pragma once
// UIToggleChange: fires one authored list when the toggle of its object turns on and another
// when it turns off.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/toggle.h"
#include "kestrune/core/base/persistent_event.h"

namespace Kestrune::UI {

class UIToggleChange : public Engine::Behaviour {
public:
    PersistentEvent _isOn;
    PersistentEvent _isNotOn;

    void Awake() override;

private:
    Engine::Ref<Engine::Toggle> _toggle;
};

}  // namespace Kestrune::UI
