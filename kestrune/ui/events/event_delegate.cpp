/*
 * Calls and compares listeners, with the native callable taking precedence over the script
 * function when one is set.
 */
#include "kestrune/ui/events/event_delegate.h"

#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "kestrune/ui/events/ui_lua_event.h"

namespace Kestrune::UI {

void EventDelegate::operator()(UILuaEvent* sender) const {
    if (native_) {
        native_(sender);
        return;
    }
    script_.Call(sender);
}

bool EventDelegate::operator==(const EventDelegate& other) const {
    // A native listener never equals a script one, and two empty script references are unequal
    // too.
    if (native_ || other.native_)
        return native_ && other.native_ && identity_ && identity_ == other.identity_;
    return script_.Valid() && script_ == other.script_;
}

}  // namespace Kestrune::UI
