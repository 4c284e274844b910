/*
 * Wakes the panel text with a resource provider in place and turns a pointer press into the id of
 * the link below it.
 */
#include "kestrune/ui/text/ui_text.h"

#include <memory>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_resources.h"
#include "kestrune/ui/text_resources/text_resources_provider.h"

namespace Kestrune::UI {

void InstallTextResourcesProvider() {
    // A provider already installed is kept, so each text can call this when it wakes.
    if (!Engine::TextResources::provider())
        Engine::TextResources::SetProvider(std::make_shared<TextResourcesProvider>());
}

void UIText::Awake() {
    InstallTextResourcesProvider();
    Engine::Text::Awake();
}

std::string UIText::FindLink(const Engine::PointerEventData& eventData) const {
    Engine::RectTransform* rt = rectTransform();
    if (!rt) return {};
    // The link search works in the widget's own coordinates, so the screen position is converted
    // first.
    const Engine::Vector2 local = rt->ScreenPointToLocal(eventData.pressPosition);
    return std::string(LinkId(FindIntersectingLink(local)));
}

}  // namespace Kestrune::UI
