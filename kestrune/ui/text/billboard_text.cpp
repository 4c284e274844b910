/*
 * Puts the text resource provider in place before the base text wakes.
 */
#include "kestrune/ui/text/billboard_text.h"

#include "kestrune/ui/text/ui_text.h"

namespace Kestrune::UI {

void BillboardText::Awake() {
    InstallTextResourcesProvider();
    Engine::Text::Awake();
}

}  // namespace Kestrune::UI
