#pragma once
// The per-record decision of a bundle entry: current, resume a verified-partial download, or
// download from the start.
#include <cstdint>
#include <optional>

#include "kestrune/resources/lists/bundle_info.h"

namespace Kestrune::Resource {

struct BundlePlan {
    bool current = false;
    bool deleteFile = false;     // the file at the local path belongs to another version
    bool deletePartial = false;  // the partial download cannot be resumed
    int64_t resumeFrom = 0;      // bytes already on disk to resume from
    int64_t countedSize = 0;     // bytes still to fetch
};

// `partialLength`: length of the partial download, none when there is none. Only a partial
// download recorded for the same "Hash" and not completed resumes.
BundlePlan PlanBundle(const LocalBundleInfo* prev, const BundleInfo& remote, std::optional<int64_t> partialLength);

}  // namespace Kestrune::Resource
