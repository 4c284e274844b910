#pragma once
// KesRootMotion: turns a speed (world units per second) into the animator's "ForwardSpeed"
// parameter value for an animator controller and stance, through the curves of the
// RootMotionCurveContainer asset. Every threshold is 0 until Initialize's load has completed.
// Main thread only.
#include "engine/core/ref.h"
#include "engine/entities/fixed_string.h"
#include "kestrune/characters/root_motion/root_motion_curve_container.h"
#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune {

class KesRootMotion {
public:
    static constexpr const char* kAssetName = "RootMotionCurveContainer";

    // Starts loading the asset for the class's one user object.
    static void Initialize();
    // The load callback: keeps the asset when it is a RootMotionCurveContainer, else none; a
    // resource without an asset changes nothing.
    static void OnLoadCurveContainer(const Resource::ResourceRef& resource,
                                     const Resource::ResourceArgs& args);
    static float GetThreshold(const Engine::Entities::FixedString64& curveName, float speed, bool isBattle);

    static RootMotionCurveContainer* container() { return _rootMotionCurveContainer.Get(); }
    // The user object of the load.
    static const KesRootMotion* instance();

private:
    static inline Engine::Ref<RootMotionCurveContainer> _rootMotionCurveContainer;
};

}  // namespace Kestrune
