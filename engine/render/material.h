#pragma once
// Material: a shader (by name) with float, vector and texture properties and enabled keywords.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/compute_buffer.h"
#include "engine/math/color.h"
#include "engine/render/material_properties.h"
#include "engine/render/shader_property.h"

namespace Engine {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string shaderName, int passCount = 1);
    // A new material with this one's shader, pass count, properties, keywords and name.
    std::unique_ptr<Material> MakeCopy() const;

    const std::string& shaderName() const { return shaderName_; }
    // Number of shader passes (at least 1).
    int passCount() const { return passCount_; }

    void SetFloat(int id, float value) { properties_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(ShaderProperty::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { properties_.SetVector(id, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(ShaderProperty::PropertyToID(name), value); }
    // Colours are stored as vectors (r, g, b, a), as shaders read them.
    void SetColor(int id, Color value) { SetVector(id, Vector4(value.r, value.g, value.b, value.a)); }
    void SetColor(std::string_view name, Color value) { SetColor(ShaderProperty::PropertyToID(name), value); }
    std::optional<Color> GetColor(int id) const {
        auto v = GetVector(id);
        if (!v) return std::nullopt;
        return Color(v->x, v->y, v->z, v->w);
    }
    std::optional<Color> GetColor(std::string_view name) const { return GetColor(ShaderProperty::PropertyToID(name)); }
    void SetTexture(int id, Texture* texture) { properties_.SetTexture(id, texture); }
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(ShaderProperty::PropertyToID(name), texture); }

    std::optional<float> GetFloat(int id) const { return properties_.GetFloat(id); }
    std::optional<float> GetFloat(std::string_view name) const { return GetFloat(ShaderProperty::PropertyToID(name)); }
    std::optional<Vector4> GetVector(int id) const { return properties_.GetVector(id); }
    std::optional<Vector4> GetVector(std::string_view name) const { return GetVector(ShaderProperty::PropertyToID(name)); }
    Texture* GetTexture(int id) const { return properties_.GetTexture(id); }
    Texture* GetTexture(std::string_view name) const { return GetTexture(ShaderProperty::PropertyToID(name)); }
    bool HasProperty(std::string_view name) const { return properties_.Has(ShaderProperty::PropertyToID(name)); }

    void EnableKeyword(std::string_view keyword) {
        if (keywords_.find(keyword) == keywords_.end()) keywords_.emplace(keyword);
    }
    void DisableKeyword(std::string_view keyword) {
        if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
    }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }
    // Buffers the material's shader reads, by property (a released or destroyed buffer reads as
    // none). Rebinding a name replaces its buffer without allocating.
    void SetBuffer(int id, ComputeBuffer* buffer) {
        for (auto& [key, b] : buffers_)
            if (key == id) {
                b = buffer;
                return;
            }
        buffers_.emplace_back(id, Ref<ComputeBuffer>(buffer));
    }
    void SetBuffer(std::string_view name, ComputeBuffer* buffer) { SetBuffer(ShaderProperty::PropertyToID(name), buffer); }
    ComputeBuffer* GetBuffer(std::string_view name) const {
        const int id = ShaderProperty::PropertyToID(name);
        for (const auto& [key, b] : buffers_)
            if (key == id) return b && b->IsValid() ? b.Get() : nullptr;
        return nullptr;
    }
    // Every property value and keyword of `source` replaces this material's (shader, passes and
    // render queue stay). Copying the same set of names again allocates nothing.
    void CopyPropertiesFromMaterial(const Material& source) {
        if (&source == this) return;
        properties_ = source.properties_;
        keywords_ = source.keywords_;
    }
    // Number of property values set.
    size_t propertyCount() const { return properties_.Count(); }

    // The render queue the material draws in (2000: opaque geometry, 3000: transparent).
    int renderQueue = 2000;
    // The shader pass tags its shader offers; "draw renderers" draws a renderer with the first
    // requested tag its material offers.
    std::vector<std::string> passTags{"UniversalForward", "DepthOnly"};
    bool enableInstancing = false;
    bool HasPassTag(std::string_view tag) const;

private:
    friend void RegisterRenderTypes(TypeRegistry&);
    std::string shaderName_;
    int passCount_ = 1;
    MaterialProperties properties_;
    std::set<std::string, std::less<>> keywords_;
    std::vector<std::pair<int, Ref<ComputeBuffer>>> buffers_;
};

}  // namespace Engine
