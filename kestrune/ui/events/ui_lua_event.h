#pragma once
// UILuaEvent: per event kind, a set of script listeners that an event is delivered to.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/event_data.h"
#include "kestrune/ui/events/event_delegate.h"
#include "kestrune/ui/events/ui_event_trigger.h"

namespace Kestrune::UI {

class UILuaEvent : public Engine::Behaviour {
public:
    using EventDelegate = Kestrune::UI::EventDelegate;

    // Scaled engine time at which any UILuaEvent last began a delivery.
    static inline float _latestEventTime = 0;

    // A value the scripts attach to the element; never read here.
    Engine::Script::LuaRef Parameter;
    // A copy of the data of the event being (or last) delivered; none for end of edit.
    std::shared_ptr<Engine::BaseEventData> EventData;

    // Adds `handler` to the set of `triggerType` unless it is already there.
    void SetListener(UIEventTrigger triggerType, EventDelegate handler);
    // Empties the listener map.
    void ClearListener() { _eventListeners.clear(); }
    // Delivers one event: every listener of the kind, in order, with this element; an error
    // of one listener is logged and the next one runs.
    void CallEventDelegate(UIEventTrigger triggerType);

    size_t ListenerCount(UIEventTrigger triggerType) const;

protected:
    void StoreEventData(const Engine::BaseEventData* data);

private:
    using ListenerSet = std::shared_ptr<std::vector<EventDelegate>>;
    std::map<UIEventTrigger, ListenerSet> _eventListeners;
};

}  // namespace Kestrune::UI
