#pragma once
// Optional remapping of the catalog's remote locations to the copies patching downloaded:
// "http..." ids resolve to LocalURL / LocalLoadDirectory / <file name of the id>.
#include <string>

namespace Kestrune::Resource {

class InternalIdTransform {
public:
    // Installs TransformFunc on the installed asset catalog (nothing when there is none).
    static void Init();
    // Ids without "http" unchanged; otherwise the local copy's path. An id whose file-name part is
    // empty, "." or ".." is returned unchanged (it names no file).
    static std::string TransformFunc(const std::string& location);
};

}  // namespace Kestrune::Resource
