/*
 * Gives a type's dotted or short name, asking the type registry first and falling back to the
 * demangled C++ name, so the result can change once a type is registered.
 */
#include "kestrune/core/base/type_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/types/type_registry.h"

namespace Kestrune {
namespace {

std::string Demangled(std::type_index type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as deleter. On failure the
    // raw compiler name is used instead.
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && raw ? raw.get() : type.name();
    std::string dotted;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace

std::string TypeFullName(std::type_index type) {
    if (const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(type)) return info->fullName;
    return Demangled(type);
}

std::string TypeShortName(std::type_index type) {
    if (const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(type)) return info->name;
    std::string full = Demangled(type);
    // "Kestrune.Log.LogManager" is cut after its last dot to "LogManager"; a name without a dot is
    // returned whole.
    size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace Kestrune
