#pragma once
// The shared materials of a renderer component (a skinned renderer's list, or a mesh renderer's
// one material), and the first renderer of an object tree.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Kestrune::Character::RendererMaterials {

// Empty for a component that is no renderer.
std::vector<Engine::Ref<Engine::Material>> Get(const Engine::Component* renderer);
// A mesh renderer keeps the first entry; false for a component that is no renderer.
bool Set(Engine::Component* renderer, std::vector<Engine::Ref<Engine::Material>> materials);
// Replaces every material by `material` (none included).
void SetShared(Engine::Component* renderer, Engine::Material* material);
// The first skinned or mesh renderer among the object and its active descendants, depth first.
Engine::Component* FirstRenderer(Engine::GameObject* root);

}  // namespace Kestrune::Character::RendererMaterials
