#pragma once
// UIScrollRect: the scroll view of the panels (the toolkit's scroll rect), found by name through
// UIPanel.FindScrollRect.
#include "engine/ui/scroll_rect.h"

namespace Kestrune::UI {

class UIScrollRect : public Engine::ScrollRect {};

}  // namespace Kestrune::UI
