/*
 * Fits a 720-line resolution to the current screen's proportions and passes the result, or a
 * target frame rate, to the engine.
 */
#include "kestrune/integration/startup/calculate_screen.h"

#include "engine/core/application.h"
#include "engine/core/screen.h"

namespace Kestrune {

int CalculateScreen::CalculateScreenWidth(int height) {
    // Doubles keep the ratio's fraction: 1920 x 1080 gives 1280 for 720 lines.
    const double w = Engine::Screen::width();
    const double h = Engine::Screen::height();
    return h > 0 ? static_cast<int>(w / h * height) : 0;
}

std::pair<int, int> CalculateScreen::GetResolution(int) { return {CalculateScreenWidth(720), 720}; }

void CalculateScreen::UpdateResolution(int, bool) {
    const auto [width, height] = GetResolution();
    Engine::Screen::SetResolution(width, height, true);
}

void FPSControl::SetFrameRate(int fps) { Engine::Application::SetTargetFrameRate(fps); }

}  // namespace Kestrune
