#pragma once
// BillboardText: the world-space text of name plates and scenes, with the same typewriter as
// UIText (without its first frame's wait). Its creation installs the client's text resource
// provider like UIText's.
#include "engine/ui/text.h"
#include "kestrune/ui/text/type_writer.h"

namespace Kestrune::UI {

class BillboardText : public Engine::Text {
public:
    // Limit 0, then at once one character and one more every `typeSpeed` seconds; once the
    // whole text shows, the limit becomes 99999.
    void StartTypeWriter(float typeSpeed) { _typeWriter.Start(*this, typeSpeed, false); }
    void StopTypeWriter() { TypeWriter::Stop(*this); }
    bool IsTyping() const { return _typeWriter.IsRunning(); }

    void Awake() override;
    void OnDestroy() override { _typeWriter.Cancel(); }

private:
    TypeWriter _typeWriter;
};

}  // namespace Kestrune::UI
