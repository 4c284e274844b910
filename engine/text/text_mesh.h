#pragma once
// TextMesh: a text drawn in the world by its object's transform, with a face colour and an
// outline. The headless engine keeps what a renderer would draw.
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace Engine {

class TypeRegistry;

class TextMesh : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;
    float fontSize = 36;

private:
    friend void RegisterTextMeshTypes(TypeRegistry& registry);
    std::string text_;
};

// Registers Engine.TextMesh. Idempotent.
void RegisterTextMeshTypes(TypeRegistry& registry);

}  // namespace Engine
