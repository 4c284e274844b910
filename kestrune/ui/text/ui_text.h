#pragma once
// UIText: the text widget of the panels. Adds a typewriter that reveals the text one character
// at a time through the visible-character limit.
#include "engine/ui/text.h"
#include "kestrune/core/base/coroutine_types.h"

namespace Kestrune::UI {

class UIText : public Engine::Text {
public:
    static constexpr int kShowAll = 99999;

    // Limit 0, then after one frame one more character every `typeInterval` seconds; once the
    // whole text shows, the limit becomes 99999. A running typewriter is replaced.
    void StartTypeWriter(float typeInterval);
    // Shows the whole text; a running typewriter ends at its next step.
    void StopTypeWriter() { maxVisibleCharacters = kShowAll; }
    bool IsTyping() const;

    void OnDestroy() override;

private:
    CoroutineInfoPtr _typeWriterRoutine;
};

}  // namespace Kestrune::UI
