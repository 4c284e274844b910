#pragma once
// UIRawImageRaycastFilter: lets pointer hits on a raw image pass through where the texture it
// shows (its mask) is pure black or pure green. A mask that cannot be read is reported once
// and the filter removes itself.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/raw_image.h"

namespace Kestrune::UI {

class UIRawImageRaycastFilter : public Engine::Behaviour, public Engine::ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Engine::Vector2 screenPoint, Engine::Camera* eventCamera) override;
    void Start() override;

private:
    Engine::Ref<Engine::RawImage> _rawImage;
};

}  // namespace Kestrune::UI
