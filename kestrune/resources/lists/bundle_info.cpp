/*
 * Builds a bundle record from its parts, copying the two optional lists so the caller's vectors
 * need not outlive the call.
 */
#include "kestrune/resources/lists/bundle_info.h"

namespace Kestrune::Resource {

BundleInfo::BundleInfo(std::string name, std::string path, std::string hash, int64_t size,
                       const std::vector<std::string>* assets, const std::vector<std::string>* dependencies)
    : Name(std::move(name)), Path(std::move(path)), Hash(std::move(hash)), Size(size) {
    // Uses the member Name, because the parameter has been moved from.
    Assets = assets ? *assets : std::vector<std::string>{Name};
    if (dependencies) Dependencies = *dependencies;
}

}  // namespace Kestrune::Resource
