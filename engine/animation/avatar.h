#pragma once
// Avatar: the skeleton description an animator maps its clips onto. It names the root bone of
// the skeleton; an animator without one animates its nodes by path.
#include <string>

#include "engine/core/object.h"

namespace Engine {

class Avatar final : public Object {
public:
    std::string rootBoneName;
    bool isValid() const { return !rootBoneName.empty(); }
};

}  // namespace Engine
