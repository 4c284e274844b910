#pragma once
// UIButtonHelper: authored event lists per button state, fired by index or by state; a Press
// state does nothing while the element's UIEvent is not interactive.
#include <vector>

#include "engine/core/ref.h"
#include "kestrune/core/base/persistent_event.h"
#include "kestrune/core/device/event_register.h"
#include "kestrune/ui/events/ui_event.h"

namespace Kestrune::UI {

class UIButtonHelper : public EventRegister {
public:
    enum class ButtonState : int32_t { Common = 0, Highlight = 1, Disable = 2, Press = 3 };
    struct ButtonStateInfo {
        ButtonState State = ButtonState::Common;
        PersistentEvent Events;
    };

    std::vector<ButtonStateInfo> buttonStateInfos;

    void SwitchButtonState(int index);
    void SwitchButtonState(ButtonState state);
    // Disable when not interactive, else Highlight when highlighted, else Common.
    void AutoState();

private:
    UIEvent* Event();
    bool Interactive();
    Engine::Ref<UIEvent> _uiEvent;
};

}  // namespace Kestrune::UI
