#pragma once
// UITextBestFit: a mesh effect for texts that squeezes the text to MaxWidth (scaling x toward
// the text's pivot) and, with FitWidth, sets the rectangle's width to the text's on the frame
// after each mesh build.
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/vertex_helper.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Kestrune::UI {

class UITextBestFit : public Engine::BaseMeshEffect {
public:
    float MaxWidth = 0;
    bool FitWidth = false;

    void ModifyMesh(Engine::VertexHelper& vh) override;
    void Awake() override;
    void Update() override;
    float currentWidth() const { return _currentWidth; }

private:
    float _currentWidth = -1;  // -1: nothing to apply
    Engine::Ref<Engine::Text> _text;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    std::vector<Engine::UIVertex> _stream;
};

}  // namespace Kestrune::UI
