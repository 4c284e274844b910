#pragma once
// Graphics: immediate rendering commands outside the camera loop, and the indirect instanced
// draws of the frame. Headless: an instanced draw is recorded with the instance count read from
// its argument buffer when it is issued, so callers see how many instances were drawn.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"

namespace Engine {

class Camera;
class ComputeBuffer;
class Material;
class MaterialPropertyBlock;
class Mesh;

enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };

// A light-probe proxy volume a draw may sample (headless: a marker the draw records).
class LightProbeProxyVolume final : public Behaviour {};

// One indirect instanced draw as issued: the arguments are the five 32-bit values at the
// argument offset (index count, instance count, index start, base vertex, start instance).
struct InstancedDraw {
    Ref<Mesh> mesh;
    int submesh = 0;
    Ref<Material> material;
    Bounds bounds;
    int argsOffset = 0;
    uint32_t args[5] = {0, 0, 0, 0, 0};
    uint32_t instanceCount() const { return args[1]; }
    ShadowCastingMode castShadows = ShadowCastingMode::On;
    bool receiveShadows = true;
    int layer = 0;
    const Camera* camera = nullptr;  // null: every camera
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    Ref<LightProbeProxyVolume> lightProbeProxyVolume;
    int frame = 0;
};

class Graphics {
public:
    // Copies `source` (a render texture or a Texture2D) into `dest` through `material` pass
    // `pass` (-1: every pass), or plainly without a material. Nothing happens when either
    // texture is missing.
    static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr, int pass = -1);

    // Draws `mesh`'s submesh with `material`, as many instances as the argument buffer says at
    // `argsOffset`. Nothing is drawn without a mesh or material; throws std::invalid_argument
    // when the buffer is not an argument buffer holding five values at that offset.
    static void DrawMeshInstancedIndirect(Mesh* mesh, int submesh, Material* material, const Bounds& bounds,
                                          const ComputeBuffer& bufferWithArgs, int argsOffset = 0,
                                          const MaterialPropertyBlock* properties = nullptr,
                                          ShadowCastingMode castShadows = ShadowCastingMode::On,
                                          bool receiveShadows = true, int layer = 0,
                                          const Camera* camera = nullptr,
                                          LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes,
                                          LightProbeProxyVolume* lightProbeProxyVolume = nullptr);
    // The indirect draws issued in the current frame, in order.
    static std::span<const InstancedDraw> InstancedDraws();
};

}  // namespace Engine
