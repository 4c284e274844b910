#pragma once
// The entry points of the native navigation module (see kestrune/characters/navigation_module):
// float triples are three floats x, y, z, flags 32-bit integers, returned pointers point into the
// module's buffers. NativeNavigationModule loads the module by name with dlopen and resolves each
// entry point on its first call; a missing module or entry point throws NavigationModuleError.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kestrune::Navigation {

class NavigationModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class INavigationModule {
public:
    virtual ~INavigationModule() = default;
    virtual int32_t LoadNavMesh(const char* path) = 0;
    virtual void TileCacheUpdate() = 0;
    virtual const float* FindPath(const float* start, const float* end, int32_t* count) = 0;
    virtual const float* FindRaycastPath(const float* start, const float* end, int32_t* isLine,
                                         int32_t* isHit) = 0;
    virtual const float* GetNearestPolyHeight(const float* position, int32_t* isOverPoly) = 0;
    virtual uint32_t AddTempObstacle(const float* center, const float* halfExtents, float yRadians) = 0;
    virtual void RemoveTempObstacle(uint32_t obstacle) = 0;
};

class NativeNavigationModule final : public INavigationModule {
public:
    static constexpr std::string_view kModuleName = "RecastNavigation";

    explicit NativeNavigationModule(std::string name = std::string(kModuleName));
    ~NativeNavigationModule() override;
    NativeNavigationModule(const NativeNavigationModule&) = delete;
    NativeNavigationModule& operator=(const NativeNavigationModule&) = delete;

    // The platform's file name of a module: "lib<name>.so". The library is looked for beside the
    // executable first, then where the dynamic loader looks (LD_LIBRARY_PATH, the system folders).
    static std::string LibraryFileName(std::string_view name);

    int32_t LoadNavMesh(const char* path) override;
    void TileCacheUpdate() override;
    const float* FindPath(const float* start, const float* end, int32_t* count) override;
    const float* FindRaycastPath(const float* start, const float* end, int32_t* isLine,
                                 int32_t* isHit) override;
    const float* GetNearestPolyHeight(const float* position, int32_t* isOverPoly) override;
    uint32_t AddTempObstacle(const float* center, const float* halfExtents, float yRadians) override;
    void RemoveTempObstacle(uint32_t obstacle) override;

private:
    void* Symbol(const char* entryPoint);
    template <class F>
    F Resolve(F& slot, const char* entryPoint) {
        if (!slot) slot = reinterpret_cast<F>(Symbol(entryPoint));
        return slot;
    }

    std::string name_;
    void* handle_ = nullptr;
    int32_t (*loadNavMesh_)(const char*) = nullptr;
    void (*tileCacheUpdate_)() = nullptr;
    float* (*findPath_)(const float*, const float*, int32_t*) = nullptr;
    float* (*findRaycastPath_)(const float*, const float*, int32_t*, int32_t*) = nullptr;
    float* (*getNearestPolyHeight_)(const float*, int32_t*) = nullptr;
    uint32_t (*addTempObstacle_)(const float*, const float*, float) = nullptr;
    void (*removeTempObstacle_)(uint32_t) = nullptr;
};

}  // namespace Kestrune::Navigation
