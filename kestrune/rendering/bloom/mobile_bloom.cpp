#include "kestrune/rendering/bloom/mobile_bloom.h"

#include <algorithm>
#include <cmath>

namespace Kestrune {

void MobileBloom::SetRefrectionUVOffsetIntensity(float value) {
    if (std::isnan(value)) return;
    uvOffsetIntensity = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace Kestrune
