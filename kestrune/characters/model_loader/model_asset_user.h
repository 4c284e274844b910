#pragma once
// ModelAssetUser: keeps its object a user of the asset its model was copied from, and leaves
// the asset when the object is destroyed.
#include <string>

#include "engine/core/component.h"

namespace Kestrune::Character {

class ModelAssetUser final : public Engine::Behaviour {
public:
    std::string assetName;
    void OnDestroy() override;
};

}  // namespace Kestrune::Character
