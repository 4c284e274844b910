#pragma once
// A listener of a UILuaEvent: a script function (the same listener when raw-equal) or a C++
// callable with an identity key (the same listener when the keys are equal; a null key is
// never the same as another listener).
#include <functional>

#include "engine/script/lua_ref.h"

namespace Kestrune::UI {

class UILuaEvent;

class EventDelegate {
public:
    explicit EventDelegate(Engine::Script::LuaFunction function) : script_(std::move(function)) {}
    EventDelegate(std::function<void(UILuaEvent*)> function, const void* identity)
        : native_(std::move(function)), identity_(identity) {}

    // Calls the listener; a script error throws Engine::Script::ScriptError.
    void operator()(UILuaEvent* sender) const;
    bool operator==(const EventDelegate& other) const;

private:
    Engine::Script::LuaFunction script_;
    std::function<void(UILuaEvent*)> native_;
    const void* identity_ = nullptr;
};

}  // namespace Kestrune::UI
