/*
 * Turns a named animation event into a guarded call of the handler.
 */
#include "kestrune/ui/events/ui_animation_event.h"

#include <exception>

#include "engine/log/debug.h"

namespace Kestrune::UI {

void UIAnimationEvent::AnimationEnd() {
    if (!AnimationEndHandler) return;
    // A copy: the handler may rebind itself.
    const OnAnimationEndDelegate handler = AnimationEndHandler;
    // Catches everything, so a failing handler can't interrupt the code that raised the event.
    try {
        handler(AnimationId);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void UIAnimationEvent::OnAnimationEvent(const std::string& functionName) {
    // Other event names are ignored silently.
    if (functionName == "AnimationEnd") AnimationEnd();
}

}  // namespace Kestrune::UI
