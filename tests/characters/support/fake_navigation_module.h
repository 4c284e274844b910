#pragma once
// A navigation module whose answers the test sets, recording what it was asked.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrune/characters/navigation/navigation_module.h"

namespace Kestrune::Navigation::Tests {

struct FakeModuleState {
    bool loads = true;
    bool throwOnLoad = false;
    std::vector<std::string> loadedPaths;
    int updates = 0;
    // FindPath: its points (768 floats) and the count it reports.
    std::vector<float> path = std::vector<float>(768, 0.0f);
    int32_t pathCount = 0;
    // FindRaycastPath and GetNearestPolyHeight.
    int32_t isLine = 1, isHit = 0;
    float raycastPoint[3] = {0, 0, 0};
    int32_t isOverPoly = 1;
    float nearest[3] = {0, 0, 0};
    bool nearestFollowsQuery = true;  // answer the queried position itself (a flat mesh at y = 0)
    // Obstacles: the references handed out in order (0 for a refusal), and the calls.
    std::vector<uint32_t> nextRefs;
    uint32_t lastRef = 100;
    std::vector<float> obstacleRadians;
    std::vector<uint32_t> removed;
};

class FakeNavigationModule final : public INavigationModule {
public:
    explicit FakeNavigationModule(std::shared_ptr<FakeModuleState> state) : s_(std::move(state)) {}

    int32_t LoadNavMesh(const char* path) override {
        s_->loadedPaths.emplace_back(path);
        if (s_->throwOnLoad) throw NavigationModuleError("module exploded");
        return s_->loads ? 1 : 0;
    }
    void TileCacheUpdate() override { ++s_->updates; }
    const float* FindPath(const float*, const float*, int32_t* count) override {
        *count = s_->pathCount;
        return s_->path.data();
    }
    const float* FindRaycastPath(const float*, const float*, int32_t* isLine, int32_t* isHit) override {
        *isLine = s_->isLine;
        *isHit = s_->isHit;
        return s_->raycastPoint;
    }
    const float* GetNearestPolyHeight(const float* position, int32_t* isOverPoly) override {
        *isOverPoly = s_->isOverPoly;
        if (s_->nearestFollowsQuery) {
            point_[0] = position[0];
            point_[1] = 0;
            point_[2] = position[2];
            return point_;
        }
        return s_->nearest;
    }
    uint32_t AddTempObstacle(const float*, const float*, float yRadians) override {
        s_->obstacleRadians.push_back(yRadians);
        if (!s_->nextRefs.empty()) {
            const uint32_t r = s_->nextRefs.front();
            s_->nextRefs.erase(s_->nextRefs.begin());
            return r;
        }
        return ++s_->lastRef;
    }
    void RemoveTempObstacle(uint32_t obstacle) override { s_->removed.push_back(obstacle); }

private:
    std::shared_ptr<FakeModuleState> s_;
    float point_[3] = {0, 0, 0};
};

// Installs a fake module with a loaded mesh for the lifetime of a test; the default native
// module comes back afterwards.
inline std::shared_ptr<FakeModuleState> UseFakeModule(bool loaded = true);

}  // namespace Kestrune::Navigation::Tests

#include "kestrune/characters/navigation/kes_navigation.h"

namespace Kestrune::Navigation::Tests {

inline std::shared_ptr<FakeModuleState> UseFakeModule(bool loaded) {
    auto state = std::make_shared<FakeModuleState>();
    KesNavigation::SetModule(std::make_unique<FakeNavigationModule>(state));
    if (loaded) KesNavigation::Initialize("fake.bin");
    return state;
}

struct RestoreNativeModule {
    ~RestoreNativeModule() { KesNavigation::SetModule(nullptr); }
};

}  // namespace Kestrune::Navigation::Tests
