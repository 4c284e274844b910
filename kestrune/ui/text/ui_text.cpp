#include "kestrune/ui/text/ui_text.h"

#include "engine/core/ref.h"
#include "kestrune/core/base/kes_coroutine.h"

namespace Kestrune::UI {

namespace {

Enumerator TypeWriter(Engine::Ref<UIText> text, float interval) {
    co_yield Engine::WaitNextFrame{};  // the text set just before is laid out
    if (!text) co_return;
    const int total = text->characterCount();
    while (UIText* t = text.Get()) {
        if (t->maxVisibleCharacters >= UIText::kShowAll) co_return;  // stopped
        t->maxVisibleCharacters += 1;
        co_yield Engine::WaitForSeconds{interval};
        t = text.Get();
        if (!t) co_return;
        if (t->maxVisibleCharacters >= total) {
            t->maxVisibleCharacters = UIText::kShowAll;
            co_return;
        }
    }
}

}  // namespace

void UIText::StartTypeWriter(float typeInterval) {
    maxVisibleCharacters = 0;
    if (_typeWriterRoutine) {
        _typeWriterRoutine->Stop();
        _typeWriterRoutine = nullptr;
    }
    _typeWriterRoutine = KesCoroutine::Start(TypeWriter(Engine::Ref<UIText>(this), typeInterval));
}

bool UIText::IsTyping() const { return _typeWriterRoutine && _typeWriterRoutine->IsRunning(); }

void UIText::OnDestroy() {
    if (_typeWriterRoutine) _typeWriterRoutine->Stop();
    _typeWriterRoutine = nullptr;
}

}  // namespace Kestrune::UI
