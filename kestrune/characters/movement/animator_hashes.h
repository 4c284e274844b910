/*
 * Hashes a fixed list of animator names on the first call of Get() and hands the same read-only
 * table to every caller after that.
 */
#pragma once
// The animator parameter and tag hashes of characters, computed once.
#include "engine/animation/animator.h"

namespace Kestrune {

struct CharacterAnimatorHashes {
    // The order matters: Get() fills these by position, and as all are int, a swapped or skipped
    // name still compiles and gives later fields the wrong hash. Add a new field and its string at
    // the same place in both lists.
    int ForwardSpeed, AttackSpeed, RandomIdle, TimeoutToIdle, InputDetected, Attack, AttackLoop, KnockBack,
        KnockDown, Dodge, Hurt, HurtClip, Dizzy, Sleep, Dead, ForceDead, Burst, AttackClip, Battle, ExitState,
        Perform, PerformClip, PerformLoop, Ride, RideClip, ForcedPerform, Emotion, EmotionClip, EmotionLoop,
        BlockInput, IgnoreIK;

    static const CharacterAnimatorHashes& Get() {
        // A local static is built once, even with several threads calling, and not before the
        // first use.
        static const CharacterAnimatorHashes h = [] {
            auto H = [](const char* n) { return Engine::Animator::StringToHash(n); };
            return CharacterAnimatorHashes{
                H("ForwardSpeed"),  H("AttackSpeed"),   H("RandomIdle"),  H("TimeoutToIdle"),
                H("InputDetected"), H("Attack"),        H("AttackLoop"),  H("KnockBack"),
                H("KnockDown"),     H("Dodge"),         H("Hurt"),        H("HurtClip"),
                H("Dizzy"),         H("Sleep"),         H("Dead"),        H("ForceDead"),
                H("Burst"),         H("AttackClip"),    H("Battle"),      H("ExitState"),
                H("Perform"),       H("PerformClip"),   H("PerformLoop"), H("Ride"),
                H("RideClip"),      H("ForcedPerform"), H("Emotion"),     H("EmotionClip"),
                H("EmotionLoop"),   H("BlockInput"),    H("IgnoreIK")};
        }();
        return h;
    }
};

}  // namespace Kestrune
