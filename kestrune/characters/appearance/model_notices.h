#pragma once
// Raising a notice that scripts may have set: an exception (a script error among them) is logged
// with the notice's name and goes no further.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log/debug.h"

namespace Kestrune::Character::Notices {

template <class F, class... Args>
void Raise(std::string_view name, const F& notice, Args&&... args) {
    if (!notice) return;
    try {
        notice(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("CharacterModel." + std::string(name) + " failed: " + e.what());
    }
}

}  // namespace Kestrune::Character::Notices
