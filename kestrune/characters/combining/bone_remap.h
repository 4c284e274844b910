#pragma once
// Copies bone weights with their slots rewritten through a table (source slot -> combined slot).
#include <span>

#include "engine/render/mesh.h"

namespace Kestrune::Character {

// out[v] = in[v] with each bone slot s replaced by slotMap[s]; the weights are kept. False when
// a slot lies outside slotMap (out is then partly written). Tables of up to 64 slots whose values
// fit a byte are looked up four slots at a time with SSSE3 byte shuffles where the CPU has them.
bool RemapBoneSlots(std::span<const Engine::BoneWeight> in, Engine::BoneWeight* out,
                    std::span<const int> slotMap);

}  // namespace Kestrune::Character
