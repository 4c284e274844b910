/*
 * Answers the text renderer's path requests through KesResource, reducing the path to a bare name
 * first. Callers get the asset or null, and a std::exception from loading does not reach them.
 */
#include "kestrune/ui/text_resources/text_resources_provider.h"

#include <exception>
#include <string>

#include "engine/log/debug.h"
#include "kestrune/resources/facade/kes_resource.h"

namespace Kestrune::UI {

std::string_view TextResourcesProvider::FileNameWithoutExtension(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "Fonts/Main.v2.asset" gives "Main.v2", while ".asset" gives an
    // empty name, which Load answers with null.
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return name;
}

Engine::Object* TextResourcesProvider::Load(std::string_view path) {
    const std::string_view name = FileNameWithoutExtension(path);
    if (name.empty()) return nullptr;
    try {
        std::shared_ptr<Resource::ResourceInfo> info =
            Resource::KesResource::Load(std::string(name), Resource::ResourceUser(kOwner), {});
        // No handler was passed, so the result is read here; until the load has finished this is
        // null and the caller has to ask again.
        return info ? info->Resource.Get() : nullptr;
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Text resource \"") + std::string(path) +
                                  "\" not loaded: " + e.what());
        return nullptr;
    }
}

}  // namespace Kestrune::UI
