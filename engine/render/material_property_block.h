/*
 * Wraps one MaterialProperties store and forwards to it. Name overloads resolve the name through
 * ShaderProperty and call the id overload, while the getters take ids only. An id holds a single
 * value whatever its type, so setting a texture where a float was replaces the float.
 */
#pragma once
// Per-renderer values applied over a material's own, by shader property name or id.
#include <string_view>

#include "engine/math/color.h"
#include "engine/render/material_properties.h"
#include "engine/render/shader_property.h"

namespace Engine {

class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value) { values_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(ShaderProperty::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { values_.SetVector(id, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(ShaderProperty::PropertyToID(name), value); }
    // Colours are stored as vectors (r, g, b, a), as shaders read them.
    void SetColor(int id, Color value) { SetVector(id, Vector4(value.r, value.g, value.b, value.a)); }
    void SetColor(std::string_view name, Color value) { SetColor(ShaderProperty::PropertyToID(name), value); }
    void SetTexture(int id, Texture* texture) { values_.SetTexture(id, texture); }
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(ShaderProperty::PropertyToID(name), texture); }

    void SetMatrix(int id, const Matrix4x4& value) { values_.SetMatrix(id, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(ShaderProperty::PropertyToID(name), value); }
    std::optional<Matrix4x4> GetMatrix(int id) const { return values_.GetMatrix(id); }
    std::optional<float> GetFloat(int id) const { return values_.GetFloat(id); }
    std::optional<Vector4> GetVector(int id) const { return values_.GetVector(id); }
    // Also answers for a value set with SetVector, since both share one form. An unset id, or one
    // holding a float, texture or matrix, gives nullopt.
    std::optional<Color> GetColor(int id) const {
        auto v = values_.GetVector(id);
        if (!v) return std::nullopt;
        return Color(v->x, v->y, v->z, v->w);
    }
    Texture* GetTexture(int id) const { return values_.GetTexture(id); }

    // Counts entries, not usable values: after SetTexture(id, nullptr) the block is not empty.
    bool isEmpty() const { return values_.isEmpty(); }
    // Refilling with no more entries than before needs no new storage for them.
    void Clear() { values_.Clear(); }

private:
    MaterialProperties values_;
};

}  // namespace Engine
