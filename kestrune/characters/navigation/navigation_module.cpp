/*
 * Forwards each navigation call to a shared library opened on demand. A forwarding method hands
 * its function pointer to Resolve, which goes to Symbol only while that pointer is null; Symbol
 * opens the library if no handle is held and looks the name up. Constructing the object loads
 * nothing, so errors come out of the first call that needs the library or the entry point.
 */
#include "kestrune/characters/navigation/navigation_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace Kestrune::Navigation {
namespace {

std::filesystem::path ExecutableFolder() {
    // With the error code a link that cannot be read gives an empty path instead of an exception.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

NativeNavigationModule::NativeNavigationModule(std::string name) : name_(std::move(name)) {}

NativeNavigationModule::~NativeNavigationModule() {
    // The library may be unmapped here, so no buffer pointer it returned may be used after this
    // object is gone.
    if (handle_) dlclose(handle_);
}

std::string NativeNavigationModule::LibraryFileName(std::string_view name) {
    return "lib" + std::string(name) + ".so";
}

void* NativeNavigationModule::Symbol(const char* entryPoint) {
    if (!handle_) {
        const std::string file = LibraryFileName(name_);
        const std::filesystem::path beside = ExecutableFolder() / file;
        std::error_code ec;
        if (!beside.empty() && std::filesystem::exists(beside, ec))
            handle_ = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Also reached when the file beside the executable exists but does not load; the error
        // text below then comes from this second attempt. The handle stays null on failure, so a
        // later call tries again.
        if (!handle_) handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            throw NavigationModuleError("navigation module " + name_ + " (" + file +
                                        ") cannot be loaded: " + (why ? why : "not found"));
        }
    }
    dlerror();
    void* symbol = dlsym(handle_, entryPoint);
    // The throw skips the assignment in Resolve, so the pointer stays null and the next call looks
    // the name up again.
    if (!symbol)
        throw NavigationModuleError("navigation module " + name_ + " has no entry point " + entryPoint);
    return symbol;
}

int32_t NativeNavigationModule::LoadNavMesh(const char* path) {
    return Resolve(loadNavMesh_, "LoadNavMesh")(path);
}

void NativeNavigationModule::TileCacheUpdate() {
    Resolve(tileCacheUpdate_, "TileCacheUpdate")();
}

const float* NativeNavigationModule::FindPath(const float* start, const float* end, int32_t* count) {
    return Resolve(findPath_, "FindPath")(start, end, count);
}

const float* NativeNavigationModule::FindRaycastPath(const float* start, const float* end, int32_t* isLine,
                                                     int32_t* isHit) {
    return Resolve(findRaycastPath_, "FindRaycastPath")(start, end, isLine, isHit);
}

const float* NativeNavigationModule::GetNearestPolyHeight(const float* position, int32_t* isOverPoly) {
    return Resolve(getNearestPolyHeight_, "GetNearestPolyHeight")(position, isOverPoly);
}

uint32_t NativeNavigationModule::AddTempObstacle(const float* center, const float* halfExtents,
                                                 float yRadians) {
    return Resolve(addTempObstacle_, "AddTempObstacle")(center, halfExtents, yRadians);
}

void NativeNavigationModule::RemoveTempObstacle(uint32_t obstacle) {
    Resolve(removeTempObstacle_, "RemoveTempObstacle")(obstacle);
}

}  // namespace Kestrune::Navigation
