/*
 * Sorts a bundle into skip, resume or full download from its two records and the partial file's
 * length, leaving all disk work to the caller.
 */
#include "kestrune/resources/patcher/bundle_plan.h"

namespace Kestrune::Resource {

BundlePlan PlanBundle(const LocalBundleInfo* prev, const BundleInfo& remote, std::optional<int64_t> partialLength) {
    BundlePlan plan;
    if (prev && prev->Hash == remote.Hash && prev->Completed) {
        plan.current = true;
        return plan;
    }
    plan.countedSize = remote.Size;
    plan.deleteFile = prev && prev->Hash != remote.Hash;
    if (!partialLength) return plan;
    // A 1000-byte bundle with 400 bytes on disk resumes at 400 and counts 600; a partial of 1000
    // bytes or more is deleted.
    if (prev && prev->Hash == remote.Hash && *partialLength < remote.Size) {
        plan.resumeFrom = *partialLength;
        plan.countedSize = remote.Size - *partialLength;
    } else {
        plan.deletePartial = true;
    }
    return plan;
}

}  // namespace Kestrune::Resource
