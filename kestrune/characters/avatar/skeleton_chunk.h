#pragma once
// The skeleton chunk of an avatar info: two lists of bone records (the skeleton below the root
// bone, then every node of the template), little-endian:
//   int32 N, N entries, int32 M, M entries
// where an entry is the UTF-8 name (unsigned LEB128 byte length, then the bytes), position
// (3 floats), rotation (4 floats x, y, z, w) and scale (3 floats).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Kestrune::Character {

// One node's local pose by name.
struct BoneSkeleton {
    std::string name;
    Engine::Vector3 position;
    Engine::Quaternion rotation{0, 0, 0, 1};
    Engine::Vector3 scale{1, 1, 1};

    bool operator==(const BoneSkeleton&) const = default;
};

struct SkeletonLists {
    std::vector<BoneSkeleton> boneInfo;
    std::vector<BoneSkeleton> globalInfo;
};

// A chunk that ends before its counts are satisfied, or whose counts cannot be satisfied.
class SkeletonChunkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> WriteSkeletonChunk(std::span<const BoneSkeleton> boneInfo,
                                        std::span<const BoneSkeleton> globalInfo);
// Throws SkeletonChunkError. Every count and length is checked against the bytes left before
// anything is allocated for it.
SkeletonLists ReadSkeletonChunk(std::span<const uint8_t> chunk);

}  // namespace Kestrune::Character
