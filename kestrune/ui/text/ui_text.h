#pragma once
// UIText: the text widget of the panels. Adds a link finder and a typewriter that reveals the
// text one character at a time through the visible-character limit. Its creation installs the
// client's text resource provider in the text renderer's hook when none is installed.
#include <string>

#include "engine/ui/event_data.h"
#include "engine/ui/text.h"
#include "kestrune/ui/text/type_writer.h"

namespace Kestrune::UI {

class UIText : public Engine::Text {
public:
    static constexpr int kShowAll = TypeWriter::kShowAll;

    // Limit 0, then after one frame one more character every `typeInterval` seconds; once the
    // whole text shows, the limit becomes 99999. A running typewriter is replaced.
    void StartTypeWriter(float typeInterval) { _typeWriter.Start(*this, typeInterval, true); }
    // Shows the whole text; a running typewriter ends at its next step.
    void StopTypeWriter() { TypeWriter::Stop(*this); }
    bool IsTyping() const { return _typeWriter.IsRunning(); }

    // The id of the link under the event's press position, "" when there is none.
    std::string FindLink(const Engine::PointerEventData& eventData) const;

    void Awake() override;
    void OnDestroy() override { _typeWriter.Cancel(); }

private:
    TypeWriter _typeWriter;
};

// Installs the client's text resource provider unless the hook has one.
void InstallTextResourcesProvider();

}  // namespace Kestrune::UI
