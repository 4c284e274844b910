#pragma once
// UIRawImage: the raw-image widget of panels, scripts and cinematics. Named textures through
// the texture manager and render-texture rigs are added with those services; the rig it got
// last will be kept in _renderController.
#include "engine/ui/raw_image.h"

namespace Kestrune::UI {

class UIRawImage : public Engine::RawImage {};

}  // namespace Kestrune::UI
