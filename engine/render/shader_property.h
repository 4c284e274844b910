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
    // The same without a copy; the view stays valid for the life of the process.
    static std::string_view NameView(int id);
};

}  // namespace Engine
