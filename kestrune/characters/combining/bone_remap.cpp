/*
 * Rewrites the four bone slots of each vertex through slotMap and copies the weights unchanged.
 * RemapBoneSlots picks the path: byte shuffles for small tables of byte-sized values on a CPU with
 * SSSE3, otherwise a plain loop that takes tables of any size. Both report a slot outside the
 * table by returning false, after which out must not be used.
 */
#include "kestrune/characters/combining/bone_remap.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrune::Character {
namespace {

// The shuffle path loads indexes and weights as two 16-byte halves, so this layout must hold.
static_assert(offsetof(Engine::BoneWeight, boneIndex0) == 0 && offsetof(Engine::BoneWeight, weight0) == 16 &&
              sizeof(Engine::BoneWeight) == 32);

bool RemapPlain(std::span<const Engine::BoneWeight> in, Engine::BoneWeight* out,
                std::span<const int> slotMap) {
    const size_t limit = slotMap.size();
    for (size_t v = 0; v < in.size(); ++v) {
        const Engine::BoneWeight& w = in[v];
        const int source[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        int slots[4];
        for (int k = 0; k < 4; ++k) {
            // The cast turns a negative slot into a huge number, so one comparison covers both
            // ends.
            if (static_cast<unsigned>(source[k]) >= limit) return false;
            slots[k] = slotMap[static_cast<size_t>(source[k])];
        }
        out[v] = {slots[0], slots[1], slots[2], slots[3], w.weight0, w.weight1, w.weight2, w.weight3};
    }
    return true;
}

// One 16-entry byte table per 16 slots. A vertex's four slots sit in the low bytes of four 32-bit
// lanes; each table answers the lanes whose slot falls in its range, the others read 0 (a shuffle
// control with its high bit set), and the answers are or-ed together.
template <size_t tableCount>
__attribute__((target("ssse3"))) bool RemapShuffled(std::span<const Engine::BoneWeight> in,
                                                    Engine::BoneWeight* out, std::span<const int> slotMap) {
    alignas(16) uint8_t bytes[4][16] = {};
    // Slot 37 goes to table 2, byte 5. Entries beyond slotMap stay 0.
    for (size_t s = 0; s < slotMap.size(); ++s) bytes[s / 16][s % 16] = static_cast<uint8_t>(slotMap[s]);
    __m128i tables[4];
    for (size_t t = 0; t < 4; ++t) tables[t] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[t]));

    const __m128i last = _mm_set1_epi32(static_cast<int>(slotMap.size()) - 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low4 = _mm_set1_epi32(15);
    const __m128i none = _mm_set1_epi32(0x80);
    // Sets the high bit in the upper three bytes of each lane, so they read 0 and the result is a
    // zero-extended byte.
    const __m128i upper = _mm_set1_epi32(static_cast<int>(0x80808000u));
    __m128i bad = zero;
    const auto* src = reinterpret_cast<const uint8_t*>(in.data());
    auto* dst = reinterpret_cast<uint8_t*>(out);
    for (size_t v = 0; v < in.size(); ++v, src += 32, dst += 32) {
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        // Errors are collected without a branch and tested once after the loop; out-of-range slots
        // still yield some value until then.
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpgt_epi32(slots, last), _mm_cmpgt_epi32(zero, slots)));
        const __m128i lane = _mm_and_si128(slots, low4);
        __m128i mapped = zero;
        if constexpr (tableCount == 1)  // a slot past the table is caught by `bad`
            mapped = _mm_shuffle_epi8(tables[0], _mm_or_si128(upper, lane));
        else
            for (size_t t = 0; t < tableCount; ++t) {
                // All ones in the lanes whose slot belongs to table t: slot 37 >> 4 = 2 matches
                // table 2, and its lane value 37 & 15 = 5 picks the byte. Other lanes get 0x80 and
                // read 0.
                const __m128i mine =
                    _mm_cmpeq_epi32(_mm_srli_epi32(slots, 4), _mm_set1_epi32(static_cast<int>(t)));
                const __m128i control = _mm_or_si128(
                    upper, _mm_or_si128(_mm_and_si128(mine, lane), _mm_andnot_si128(mine, none)));
                mapped = _mm_or_si128(mapped, _mm_shuffle_epi8(tables[t], control));
            }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), mapped);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)));
    }
    return _mm_movemask_epi8(bad) == 0;
}

}  // namespace

bool RemapBoneSlots(std::span<const Engine::BoneWeight> in, Engine::BoneWeight* out,
                    std::span<const int> slotMap) {
    // RemapShuffled is compiled for SSSE3 whatever the build's target, so it may run only after
    // this check.
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    const bool bytesFit =
        std::all_of(slotMap.begin(), slotMap.end(), [](int s) { return s >= 0 && s <= 255; });
    // An empty table goes to the plain loop, which returns false at the first vertex, or true when
    // there are none.
    if (shuffles && !slotMap.empty() && slotMap.size() <= 64 && bytesFit) {
        // Rounds up to whole tables: 16 slots need one, 17 need two, 64 need four.
        switch ((slotMap.size() + 15) / 16) {
            case 1:
                return RemapShuffled<1>(in, out, slotMap);
            case 2:
                return RemapShuffled<2>(in, out, slotMap);
            case 3:
                return RemapShuffled<3>(in, out, slotMap);
            default:
                return RemapShuffled<4>(in, out, slotMap);
        }
    }
    return RemapPlain(in, out, slotMap);
}

}  // namespace Kestrune::Character
