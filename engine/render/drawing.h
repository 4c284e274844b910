#pragma once
// What "draw renderers" draws and in which order: the filter (render-queue range, layer mask),
// the shader pass tags, the sorting and an optional override material.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Camera;
class Material;
class MeshRenderer;

struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;  // inclusive

    static RenderQueueRange all() { return {0, 5000}; }
    static RenderQueueRange opaque() { return {0, 2500}; }
    static RenderQueueRange transparent() { return {2501, 5000}; }
    bool Contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
    bool operator==(const RenderQueueRange&) const = default;
};

// A shader pass tag ("UniversalForward", "DepthOnly", ...).
struct ShaderTagId {
    std::string name;
    ShaderTagId() = default;
    ShaderTagId(std::string_view n) : name(n) {}
    bool operator==(const ShaderTagId&) const = default;
};

enum class SortingCriteria {
    None = 0,
    CommonOpaque = 1,       // render queue, then front to back
    CommonTransparent = 2,  // sorting layer, render queue, back to front, state changes
};

struct FilteringSettings {
    RenderQueueRange renderQueueRange = RenderQueueRange::all();
    int32_t layerMask = -1;
    uint32_t renderingLayerMask = 0xFFFFFFFFu;
};

struct DrawingSettings {
    std::vector<ShaderTagId> shaderPassNames;
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
    bool perObjectData = false;
    Material* overrideMaterial = nullptr;
    int overrideMaterialPassIndex = 0;
    bool enableInstancing = false;
    bool enableDynamicBatching = false;
};

// The renderers a camera sees this frame: active, enabled, with a material, on a layer of the
// camera's culling mask.
struct CullingResults {
    const Camera* camera = nullptr;
    std::vector<MeshRenderer*> visibleRenderers;
};

}  // namespace Engine
