/*
 * Formats a coordinate map as text, with scale before offset for each axis.
 */
#include "kestrune/characters/combining/uv_map.h"

#include "engine/text/format.h"

namespace Kestrune::Character {

std::string UVMap::ToString() const {
    return Engine::Strings::Format("m00: {0}, m01: {1}, m10: {2}, m11: {3}", m00, m01, m10, m11);
}

}  // namespace Kestrune::Character
