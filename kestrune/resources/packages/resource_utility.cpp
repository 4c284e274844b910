/*
 * Names the running platform: the editor has its own name, and every other value ends up as
 * "LinuxPlayer".
 */
#include "kestrune/resources/packages/resource_utility.h"

#include "engine/core/application.h"

namespace Kestrune::Resource {

std::string ResourceUtility::GetPlatformName() {
    switch (Engine::Application::platform()) {
        case Engine::RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case Engine::RuntimePlatform::LinuxPlayer: break;
    }
    return "LinuxPlayer";
}

}  // namespace Kestrune::Resource
