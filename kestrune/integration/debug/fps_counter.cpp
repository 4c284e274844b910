/*
 * Averages the frame rate over the last frameRange samples in a ring buffer and supplies
 * ready-made two-digit texts. Update feeds it one unscaled frame time per call.
 */
#include "kestrune/integration/debug/fps_counter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/time.h"

namespace Kestrune::FPS {
namespace {

const std::array<std::string, 100>& stringsFrom00To99() {
    static const std::array<std::string, 100> texts = [] {
        std::array<std::string, 100> t;
        // Tens digit, then units: 47 becomes '4' and '7', and 5 becomes "05".
        for (int i = 0; i < 100; ++i) t[i] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
        return t;
    }();
    return texts;
}

}  // namespace

// Values outside the table are clamped, so 144 reads "99".
const std::string& FPSCounter::GetFPSString(int fps) { return stringsFrom00To99()[std::clamp(fps, 0, 99)]; }

void FPSCounter::Sample(double unscaledDeltaTime) {
    const int range = std::max(frameRange, 1);
    if (static_cast<int>(fpsBuffer.size()) != range) {
        // A changed range discards the old samples. The zeros count in the average until
        // overwritten: with range 4, a first sample of 8 gives 2.
        fpsBuffer.assign(range, 0);
        fpsBufferIndex = 0;
    }
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!(unscaledDeltaTime > 0)) return;
    constexpr double kMax = std::numeric_limits<int>::max();
    // Capped before the cast, since converting a double beyond int's range is undefined.
    fpsBuffer[fpsBufferIndex] = static_cast<int>(std::min(1.0 / unscaledDeltaTime, kMax));
    fpsBufferIndex = (fpsBufferIndex + 1) % range;
    int64_t sum = 0;
    for (int fps : fpsBuffer) sum += fps;
    AverageFPS = static_cast<int>(sum / range);
}

void FPSCounter::Update() { Sample(Engine::Time::unscaledDeltaTime()); }

}  // namespace Kestrune::FPS
