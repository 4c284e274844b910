#pragma once
// The typewriter of the text widgets: reveals a text one character at a time through its
// visible-character limit, on the shared main-thread runner (KesCoroutine).
#include "engine/ui/text.h"
#include "kestrune/core/base/coroutine_types.h"

namespace Kestrune::UI {

class TypeWriter {
public:
    static constexpr int kShowAll = 99999;

    // Sets the limit to 0, stops the running typewriter and starts a new one: after one frame
    // when `waitOneFrame` (so the text set just before is laid out), then one more character
    // every `interval` seconds; once the whole text shows the limit becomes 99999. Throws
    // std::invalid_argument for a non-finite interval; a negative one counts as 0.
    void Start(Engine::Text& text, float interval, bool waitOneFrame);
    // Shows the whole text; a running typewriter ends at its next step.
    static void Stop(Engine::Text& text) {
        text.maxVisibleCharacters = kShowAll;
        text.SetVerticesDirty();
    }
    bool IsRunning() const;
    // Ends the running typewriter now (its text is going away).
    void Cancel();

private:
    CoroutineInfoPtr _typeWriterRoutine;
};

}  // namespace Kestrune::UI
