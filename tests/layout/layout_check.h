#pragma once
// Checks the module layering of a source tree. A module is a folder with a CMakeLists.txt; its
// dependencies are the targets its CMakeLists.txt links (the DEPS of kes_library and the
// libraries of target_link_libraries). Every quoted #include of a module's source that names a
// file of another module must name one of its dependencies, directly or through them.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kestrune::Layout {

struct Module {
    std::string folder;               // relative to the root, "kestrune/core/io"
    std::set<std::string> targets;    // targets the folder defines
    std::set<std::string> deps;       // targets it links
};

// A folder prefix whose modules may depend only on modules under the listed prefixes.
struct LayerRule {
    std::string folder;                  // "engine/", "kestrune/core/"
    std::vector<std::string> mayUse;     // prefixes, the folder's own included
};

// A folder prefix whose modules only the listed prefixes may use.
struct ReservedFolder {
    std::string folder;                  // "kestrune/integration/"
    std::vector<std::string> usedOnlyBy; // prefixes, the folder's own included
};

struct LayoutReport {
    std::vector<std::string> errors;  // "file:line: ..." or "cycle: a -> b -> a"
    size_t modules = 0;
    size_t includes = 0;  // quoted includes checked across modules
};

// The modules of the tree under `root` in the folders `scanned` ("engine", "kestrune", ...).
std::map<std::string, Module> ReadModules(const std::filesystem::path& root, const std::vector<std::string>& scanned);

// Includes are checked for the modules under `checked`; modules under `scanned` but not `checked`
// (tests/support, say) are known as include targets only.
LayoutReport CheckLayout(const std::filesystem::path& root, const std::vector<std::string>& scanned,
                         const std::vector<std::string>& checked, const std::vector<LayerRule>& rules,
                         const std::vector<ReservedFolder>& reserved);

}  // namespace Kestrune::Layout
