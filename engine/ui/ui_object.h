#pragma once
// A new UI game object (with a RectTransform) under `parent`, or at the scene root when none.
#include <string>

#include "engine/core/game_object.h"

namespace Engine {

GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace Engine
