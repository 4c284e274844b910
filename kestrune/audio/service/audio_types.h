#pragma once
#include <functional>
#include <memory>

namespace Kestrune::Audio {

class AudioHandler;

// Which handle class a play request creates.
enum class AudioKind { Music = 0, Sound = 1 };

enum class AudioState { Prepare = 0, Playing = 1, Stoping = 2 };

// Called with the handle once it has started playing.
using OnLoadCallback = std::function<void(const std::shared_ptr<AudioHandler>& handler)>;

}  // namespace Kestrune::Audio
