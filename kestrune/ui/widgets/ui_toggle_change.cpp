#include "kestrune/ui/widgets/ui_toggle_change.h"

#include "engine/core/game_object.h"

namespace Kestrune::UI {

void UIToggleChange::Awake() {
    _toggle = gameObject()->GetComponent<Engine::Toggle>();
    Engine::Toggle* toggle = _toggle.Get();
    if (!toggle) return;
    Engine::Ref<UIToggleChange> self(this);
    // Authored: the widget's first-frame step keeps it when it drops run-time listeners.
    toggle->onValueChanged.AddPersistent([self](bool on) {
        UIToggleChange* change = self.Get();
        if (!change || change->IsDestroyRequested()) return;
        const PersistentEvent event = on ? change->_isOn : change->_isNotOn;
        event.Invoke();
    });
}

}  // namespace Kestrune::UI
