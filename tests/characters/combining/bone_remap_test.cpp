/*
 * Checks the routine that rewrites the bone slots of vertex weights through a lookup table. Random
 * vertices go through it for many table sizes, and each result is compared with a plain lookup per
 * index. A second test plants one bad slot in otherwise valid input and expects the routine to
 * return false.
 */
#include "kestrune/characters/combining/bone_remap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Kestrune::Character::Tests {
namespace {

using Engine::BoneWeight;

// Slots run from 0 to slots - 1, so slots must be at least 1: the distribution needs a range that
// is not empty.
std::vector<BoneWeight> RandomWeights(size_t count, int slots, std::mt19937& random) {
    std::uniform_int_distribution<int> slot(0, slots - 1);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    std::vector<BoneWeight> weights(count);
    for (BoneWeight& w : weights)
        w = {slot(random),   slot(random),   slot(random),   slot(random),
             weight(random), weight(random), weight(random), weight(random)};
    return weights;
}

// Slot counts on both sides of each 16-slot table and of the 64-slot limit of the shuffled lookup,
// with combined slots that fit a byte and ones that do not.
TEST(BoneRemapTest, EverySlotIsLookedUpAndWeightsAreKept) {
    struct Case {
        int slots;
        int firstValue;
    };
    std::mt19937 random(7);
    for (const Case& c : {Case{1, 0}, Case{15, 3}, Case{16, 0}, Case{17, 40}, Case{33, 1}, Case{64, 0},
                          Case{64, 200}, Case{65, 0}, Case{300, 0}}) {
        std::vector<int> slotMap(static_cast<size_t>(c.slots));
        // 7 shares no factor with the slot counts used, so each slot gets a different value and a
        // swapped lookup shows up. With 16 slots from 0 the table starts 0, 7, 14, 5; with 64
        // slots from 200 it reaches 263, more than a byte holds.
        for (int s = 0; s < c.slots; ++s) slotMap[static_cast<size_t>(s)] = c.firstValue + (s * 7) % c.slots;
        const std::vector<BoneWeight> in = RandomWeights(1000, c.slots, random);
        std::vector<BoneWeight> out(in.size());
        ASSERT_TRUE(RemapBoneSlots(in, out.data(), slotMap)) << c.slots;
        for (size_t v = 0; v < in.size(); ++v) {
            const BoneWeight& w = in[v];
            const BoneWeight expected{slotMap[static_cast<size_t>(w.boneIndex0)],
                                      slotMap[static_cast<size_t>(w.boneIndex1)],
                                      slotMap[static_cast<size_t>(w.boneIndex2)],
                                      slotMap[static_cast<size_t>(w.boneIndex3)],
                                      w.weight0,
                                      w.weight1,
                                      w.weight2,
                                      w.weight3};
            ASSERT_EQ(out[v], expected) << c.slots << " slots, vertex " << v;
        }
    }
}

TEST(BoneRemapTest, ASlotOutsideTheTableIsReported) {
    struct Case {
        int slots;
        int badSlot;
        int lane;
    };
    std::mt19937 random(11);
    // Covers the first slot past the table, negative slots, and slot 63 with 20 entries, which is
    // below 64 yet outside the table.
    for (const Case& c : {Case{16, 16, 0}, Case{16, -1, 3}, Case{64, 64, 1}, Case{20, 63, 2},
                          Case{100, 100, 2}, Case{100, -5, 0}, Case{0, 0, 0}}) {
        std::vector<int> slotMap(static_cast<size_t>(c.slots), 1);
        // The empty table still needs a valid random range, so its vertices all use slot 0, which
        // is already outside it.
        std::vector<BoneWeight> in = RandomWeights(300, std::max(c.slots, 1), random);
        // One index of vertex 250 out of 300 is spoiled, so the bad slot must be noticed deep in
        // the input and in any of the four positions.
        int* lanes[4] = {&in[250].boneIndex0, &in[250].boneIndex1, &in[250].boneIndex2, &in[250].boneIndex3};
        *lanes[c.lane] = c.badSlot;
        std::vector<BoneWeight> out(in.size());
        EXPECT_FALSE(RemapBoneSlots(in, out.data(), slotMap)) << c.slots << " slots, slot " << c.badSlot;
    }
    // No vertices means nothing can be out of range, so null output and an empty table are
    // accepted.
    EXPECT_TRUE(RemapBoneSlots({}, nullptr, {}));
}

}  // namespace
}  // namespace Kestrune::Character::Tests
