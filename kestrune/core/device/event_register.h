#pragma once
// EventRegister: a component holding named events, invoked by name or by index.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "kestrune/core/base/persistent_event.h"

namespace Kestrune {

class EventRegister : public Engine::Behaviour {
public:
    struct EventItem {
        std::string Name;
        PersistentEvent Event;  // listeners from content and from code
    };

    // The event of the first item named `name`; nothing when there is none.
    void Invoke(std::string_view name);
    // The event of item `index`; nothing outside 0..count-1.
    void Invoke(int index);

    std::vector<EventItem> Register;
};

}  // namespace Kestrune
