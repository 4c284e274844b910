#pragma once
// The first active scene object of a name in the loaded scenes (survivors last).
#include <string_view>

#include "engine/core/game_object.h"

namespace Kestrune::UI {

Engine::GameObject* FindActiveObject(std::string_view name);

}  // namespace Kestrune::UI
