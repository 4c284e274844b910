#pragma once
// Shader: the global shader values (floats, vectors, textures) and global keywords every shader
// sees. Values set here take effect at once; command buffers set them when they are executed.
// Process-wide, main thread only.
#include <optional>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/render/shader_property.h"
#include "engine/render/texture.h"

namespace Engine {

class Shader {
public:
    static int PropertyToID(std::string_view name) { return ShaderProperty::PropertyToID(name); }

    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalVector(std::string_view name, Vector4 value) {
        SetGlobalVector(PropertyToID(name), value);
    }
    static void SetGlobalColor(int id, Color value) { SetGlobalVector(id, static_cast<Vector4>(value)); }
    static void SetGlobalColor(std::string_view name, Color value) {
        SetGlobalColor(PropertyToID(name), value);
    }
    // A null texture binds no texture to the name.
    static void SetGlobalTexture(int id, Texture* texture);
    static void SetGlobalTexture(std::string_view name, Texture* texture) {
        SetGlobalTexture(PropertyToID(name), texture);
    }

    static std::optional<float> GetGlobalFloat(int id);
    static std::optional<float> GetGlobalFloat(std::string_view name) {
        return GetGlobalFloat(PropertyToID(name));
    }
    static std::optional<Vector4> GetGlobalVector(int id);
    static std::optional<Vector4> GetGlobalVector(std::string_view name) {
        return GetGlobalVector(PropertyToID(name));
    }
    // Null when nothing (or no texture) is bound to the name, or the texture is gone.
    static Texture* GetGlobalTexture(int id);
    static Texture* GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);

    // Forgets every global value and keyword.
    static void ResetGlobals();
};

}  // namespace Engine
