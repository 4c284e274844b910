#pragma once
// Start-up helpers that (re)load the built-in catalog of the asset system's runtime folder.
#include <functional>

#include "engine/async/completion.h"

namespace Kestrune::Resource {

class AddressableLocalInit {
public:
    AddressableLocalInit() = delete;
    // Fails (the completion's exception) when no catalog is installed or the catalog file fails.
    static Engine::Completion<void> InitAndLoadLocalCatalog();
    // Removes every catalog, then loads "<runtime folder>/catalog.json".
    static Engine::Completion<void> LoadLocalCatalog();
    // The same; calls onCallback (when set) once done, on the main thread. Returns at once.
    static void LoadLocalCatalog(std::function<void()> onCallback);
};

}  // namespace Kestrune::Resource
