#pragma once
// Registers what the text renderer, its resource hook and the mesh effects add to the UI types:
// Text.richText, TextSettings, TextSpriteAsset and the colour gradient. Idempotent.
namespace Engine {

class TypeRegistry;

void RegisterUiTextTypes(TypeRegistry& registry);

}  // namespace Engine
