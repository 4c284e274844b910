#include "kestrune/core/device/event_register.h"

namespace Kestrune {

void EventRegister::Invoke(std::string_view name) {
    for (const EventItem& item : Register) {
        if (item.Name == name) {
            item.Event.Invoke();
            return;
        }
    }
}

void EventRegister::Invoke(int index) {
    if (index < 0 || index >= static_cast<int>(Register.size())) return;
    // A copy: a listener may change the list.
    const PersistentEvent event = Register[index].Event;
    event.Invoke();
}

}  // namespace Kestrune
