#pragma once
// Calls a widget's script callback with the widget in protected fashion: an error is logged as
// an exception and the caller's own steps go on.
#include <exception>
#include <functional>

#include "engine/log/debug.h"

namespace Kestrune::UI {

template <class W>
void CallProtected(const std::function<void(W*)>& callback, W* widget) {
    if (!callback) return;
    try {
        callback(widget);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace Kestrune::UI
