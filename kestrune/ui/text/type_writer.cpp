/*
 * Reveals a text with a coroutine that steers and is steered through the text's visible-character
 * limit. Start resets the limit and launches Reveal, which raises it; Stop only sets it to
 * kShowAll, which Reveal notices when it next resumes, so IsRunning can stay true until then.
 */
#include "kestrune/ui/text/type_writer.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ref.h"
#include "kestrune/core/base/kes_coroutine.h"

namespace Kestrune::UI {

namespace {

Enumerator Reveal(Engine::Ref<Engine::Text> text, float interval, bool waitOneFrame) {
    if (waitOneFrame) co_yield Engine::WaitNextFrame{};
    if (!text) co_return;
    const int total = text->characterCount();
    while (Engine::Text* t = text.Get()) {
        if (t->maxVisibleCharacters >= TypeWriter::kShowAll) co_return;  // stopped
        t->maxVisibleCharacters += 1;
        t->SetVerticesDirty();
        co_yield Engine::WaitForSeconds{interval};
        t = text.Get();
        if (!t) co_return;
        // With three characters the limit goes 1, 2, 3 and becomes kShowAll one interval after the
        // third. An empty text ends after one interval.
        if (t->maxVisibleCharacters >= total) {
            t->maxVisibleCharacters = TypeWriter::kShowAll;
            t->SetVerticesDirty();
            co_return;
        }
    }
}

}  // namespace

void TypeWriter::Start(Engine::Text& text, float interval, bool waitOneFrame) {
    // Checked before anything changes, so a throw leaves the text and a running typewriter as they
    // were.
    if (!std::isfinite(interval))
        throw std::invalid_argument("StartTypeWriter: the interval must be a finite number");
    text.maxVisibleCharacters = 0;
    text.SetVerticesDirty();
    Cancel();
    _typeWriterRoutine =
        KesCoroutine::Start(Reveal(Engine::Ref<Engine::Text>(&text), std::max(interval, 0.0f), waitOneFrame));
}

bool TypeWriter::IsRunning() const {
    return _typeWriterRoutine && _typeWriterRoutine->IsRunning();
}

void TypeWriter::Cancel() {
    if (_typeWriterRoutine) _typeWriterRoutine->Stop();
    _typeWriterRoutine = nullptr;
}

}  // namespace Kestrune::UI
