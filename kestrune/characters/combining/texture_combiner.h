#pragma once
// TextureCombiner: the camera-and-quads texture combiner. A root object "TextureCombiner" holds an
// orthographic camera "RenderCamera" and one quad per source; each source's texture is put on
// its quad, the quad placed and sized on the source's UVRectA, and the camera draws the quads
// into the atlas (cleared to (0, 0, 0, 0)). Sources without a texture leave their rectangle
// clear. Main thread.
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/quad_painter.h"
#include "kestrune/characters/settings/combiners.h"

namespace Kestrune::Character {

class TextureCombiner final : public ITextureCombiner {
public:
    bool Combine(std::span<const CombineTextureInfo> sourceInfos,
                 Engine::Ref<Engine::RenderTexture>& combinedTexture) override;
    void Initialize();

    Engine::Camera* RenderCamera() const { return _renderCamera.Get(); }
    void SetRenderCamera(Engine::Camera* camera) { _renderCamera = camera; }
    Engine::Material* TextureMaterial() const { return _textureMaterial.Get(); }
    void SetTextureMaterial(Engine::Material* material) { _textureMaterial = material; }
    size_t QuadCount() const { return _textureModules.size(); }

private:
    Engine::GameObject* MakeQuad(Engine::Material* material);

    Engine::Ref<Engine::GameObject> _root;
    Engine::Ref<Engine::Camera> _renderCamera;
    Engine::Ref<Engine::Material> _textureMaterial;
    Engine::Ref<Engine::Mesh> _quadMesh;
    std::vector<Engine::Ref<Engine::GameObject>> _textureModules;
    std::vector<Engine::TexturedQuad> _quads;  // reused
    bool _initialized = false;
};

}  // namespace Kestrune::Character
