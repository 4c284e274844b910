#pragma once

namespace Kestrune::Audio {

// A row's channel in the mixer group table; also the channel number.
enum class MixerGroupType { Master = 0, Music = 1, Sound = 2, Voice = 3, SceneSound = 4, UISound = 5, Else = 6 };

}  // namespace Kestrune::Audio
