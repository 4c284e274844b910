/*
 * Keeps one process-wide store that the static methods read and write directly, without a lock.
 * Values sit in a MaterialProperties keyed by integer id, keywords in a set of strings.
 */
#include "engine/render/shader.h"

#include <set>
#include <string>

#include "engine/render/material_properties.h"

namespace Engine {
namespace {

struct Globals {
    MaterialProperties values;
    std::set<std::string, std::less<>> keywords;
};

Globals& globals() {
    // Built on first use, so a call from another static initialiser finds it ready.
    static Globals g;
    return g;
}

}  // namespace

void Shader::SetGlobalFloat(int id, float value) {
    globals().values.SetFloat(id, value);
}
void Shader::SetGlobalVector(int id, Vector4 value) {
    globals().values.SetVector(id, value);
}
void Shader::SetGlobalTexture(int id, Texture* texture) {
    globals().values.SetTexture(id, texture);
}
std::optional<float> Shader::GetGlobalFloat(int id) {
    return globals().values.GetFloat(id);
}
std::optional<Vector4> Shader::GetGlobalVector(int id) {
    return globals().values.GetVector(id);
}
Texture* Shader::GetGlobalTexture(int id) {
    return globals().values.GetTexture(id);
}

void Shader::EnableKeyword(std::string_view keyword) {
    auto& keywords = globals().keywords;
    // Looking up first means a string is built only for a keyword not yet in the set; enabling
    // twice changes nothing.
    if (keywords.find(keyword) == keywords.end()) keywords.emplace(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    auto& keywords = globals().keywords;
    if (auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    const auto& keywords = globals().keywords;
    return keywords.find(keyword) != keywords.end();
}

void Shader::ResetGlobals() {
    globals() = Globals{};
}

}  // namespace Engine
