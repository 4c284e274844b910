#pragma once
// The C entry points of the navigation module. Float triples are three consecutive floats x, y, z;
// flags are 32-bit integers written by the module (non-zero for true); returned pointers point
// into the module's own buffers, valid until the next call. Main thread only.
#include <cstdint>

#define KES_NAVIGATION_EXPORT extern "C" __attribute__((visibility("default")))

// Loads a navigation-mesh file; non-zero when loaded. The loaded mesh then answers every call.
KES_NAVIGATION_EXPORT int32_t LoadNavMesh(const char* path);
// Applies pending obstacle changes to the mesh.
KES_NAVIGATION_EXPORT void TileCacheUpdate();
// The straight path from start to end: *count points of 768 floats. Point 0 is all zero (and the
// count 0) when there is no path.
KES_NAVIGATION_EXPORT float* FindPath(const float* start, const float* end, int32_t* count);
// Walks the mesh surface from start toward end: *isLine when end is reached, *isHit with the
// returned point where a mesh edge blocks the way (otherwise the point is the start).
KES_NAVIGATION_EXPORT float* FindRaycastPath(const float* start, const float* end, int32_t* isLine,
                                             int32_t* isHit);
// The nearest mesh point to pos, and *isOverPoly when pos lies over a polygon; (0, 0, 0) when no
// polygon lies within the search box.
KES_NAVIGATION_EXPORT float* GetNearestPolyHeight(const float* pos, int32_t* isOverPoly);
// A box obstacle turned about the vertical axis; its reference, or 0 when none was added.
KES_NAVIGATION_EXPORT uint32_t AddTempObstacle(const float* center, const float* halfExtents, float yRadians);
KES_NAVIGATION_EXPORT void RemoveTempObstacle(uint32_t obstacle);
