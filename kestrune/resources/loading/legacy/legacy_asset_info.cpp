/*
 * Reads a legacy record's progress from its asset operation, else from its catalog read, else
 * gives 0.
 */
#include "kestrune/resources/loading/legacy/legacy_asset_info.h"

namespace Kestrune::Resource {

float LegacyAssetInfo::GetLoadingProgress() const {
    try {
        if (_asset) return _asset->PercentComplete();
        if (_read) return _read->PercentComplete();
    } catch (...) {
    }
    return 0.0f;
}

}  // namespace Kestrune::Resource
