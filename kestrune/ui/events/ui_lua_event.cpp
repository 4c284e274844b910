#include "kestrune/ui/events/ui_lua_event.h"

#include <algorithm>
#include <exception>

#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Kestrune::UI {

void UILuaEvent::SetListener(UIEventTrigger triggerType, EventDelegate handler) {
    ListenerSet& set = _eventListeners[triggerType];
    if (!set) set = std::make_shared<std::vector<EventDelegate>>();
    if (std::find(set->begin(), set->end(), handler) != set->end()) return;
    set->push_back(std::move(handler));
}

size_t UILuaEvent::ListenerCount(UIEventTrigger triggerType) const {
    auto it = _eventListeners.find(triggerType);
    return it == _eventListeners.end() || !it->second ? 0 : it->second->size();
}

void UILuaEvent::CallEventDelegate(UIEventTrigger triggerType) {
    _latestEventTime = static_cast<float>(Engine::Time::time());
    auto it = _eventListeners.find(triggerType);
    if (it == _eventListeners.end() || !it->second) return;
    // The set is held for the whole delivery, so a listener may clear and rebind the element;
    // the delivery covers the listeners present when it began (a listener added meanwhile
    // waits for the next event).
    const ListenerSet set = it->second;
    const size_t count = set->size();
    for (size_t i = 0; i < count && i < set->size(); ++i) {
        try {
            const EventDelegate listener = (*set)[i];  // a copy: the set may grow while it runs
            listener(this);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
}

void UILuaEvent::StoreEventData(const Engine::BaseEventData* data) {
    if (!data) {
        EventData = nullptr;
    } else if (auto* pointer = dynamic_cast<const Engine::PointerEventData*>(data)) {
        EventData = std::make_shared<Engine::PointerEventData>(*pointer);
    } else if (auto* axis = dynamic_cast<const Engine::AxisEventData*>(data)) {
        EventData = std::make_shared<Engine::AxisEventData>(*axis);
    } else {
        EventData = std::make_shared<Engine::BaseEventData>(*data);
    }
}

}  // namespace Kestrune::UI
