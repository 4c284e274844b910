#pragma once
#include <string>

namespace Kestrune::Resource {

class ResourceUtility {
public:
    ResourceUtility() = delete;
    // The engine's name of the running platform ("LinuxPlayer", "LinuxEditor").
    static std::string GetPlatformName();
};

}  // namespace Kestrune::Resource
