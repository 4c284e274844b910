#pragma once
// CullingSetting: the culling settings asset ("CullingSetting.asset"): how many bounding-sphere
// slots the culling service keeps and the distance-band bounds.
#include <vector>

#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Culling {

class CullingSetting final : public ScriptableSingleton<CullingSetting> {
public:
    int boundingSphereCapacity() const { return _boundingSphereCapacity; }
    // Ascending band bounds: band 0 is closer than the first, the last band at or beyond the last.
    const std::vector<float>& boundingDistances() const { return _boundingDistances; }

private:
    friend void RegisterCullingSettingsTypes(Engine::TypeRegistry& registry);
    int _boundingSphereCapacity = 1500;
    std::vector<float> _boundingDistances{30.0f, 40.0f, 100.0f};
};

}  // namespace Kestrune::Culling
