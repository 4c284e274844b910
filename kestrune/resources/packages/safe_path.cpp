/*
 * Checks relative paths component by component without touching the file system, giving a
 * yes-or-no answer or throwing.
 */
#include "kestrune/resources/packages/safe_path.h"

#include <string>

namespace Kestrune::Resource {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= also visits the empty component after a trailing separator and then ends. "a/../b"
    // fails on its second component, while "a..b" passes.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void EnsureSafeRelativePath(std::string_view path, std::string_view what) {
    if (!IsSafeRelativePath(path))
        throw UnsafePathError(std::string(what) + ": path \"" + std::string(path) + "\" leaves its folder");
}

}  // namespace Kestrune::Resource
