#pragma once
// Shader property names map to process-wide integer ids; the same name always gives the same id.
#include <string>
#include <string_view>

namespace Engine {

class ShaderProperty {
public:
    // Thread-safe.
    static int PropertyToID(std::string_view name);
    // The name of an id ("" for an unknown id).
    static std::string NameOf(int id);
};

}  // namespace Engine
