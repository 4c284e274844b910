#pragma once
// Registers TimelineSetting and TimelineLayerMask. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Timeline {

void RegisterTimelineSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Timeline
