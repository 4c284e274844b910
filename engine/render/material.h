#pragma once
// Material: a shader (by name) with float, vector and texture properties and enabled keywords.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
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
};

}  // namespace Engine
