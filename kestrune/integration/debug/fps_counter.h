#pragma once
// FPSCounter: the frame rate averaged over the last frameRange frames, as two-digit text.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Kestrune::FPS {

class FPSCounter : public Engine::Behaviour {
public:
    // The text of `fps` clamped to 0..99: "00" .. "99".
    static const std::string& GetFPSString(int fps);
    const std::string& GetFPSString() const { return GetFPSString(AverageFPS); }

    // Measures one frame of `unscaledDeltaTime` seconds. A frame time that is not positive (or
    // not a number) measures nothing and leaves the average as it was.
    void Sample(double unscaledDeltaTime);
    void Update() override;

    int frameRange = 15;
    int AverageFPS = 0;

private:
    std::vector<int> fpsBuffer;
    int fpsBufferIndex = 0;
};

}  // namespace Kestrune::FPS
