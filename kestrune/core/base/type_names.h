#pragma once
// Names of a C++ type as the framework shows them: the registered names when the type is
// registered, otherwise derived from the C++ name ("Kestrune::Log::LogManager").
#include <string>
#include <typeindex>

namespace Kestrune {

// Dotted full name: "Kestrune.Log.LogManager".
std::string TypeFullName(std::type_index type);
// Class name without namespace: "LogManager".
std::string TypeShortName(std::type_index type);

template <class T>
std::string TypeFullName() { return TypeFullName(typeid(T)); }
template <class T>
std::string TypeShortName() { return TypeShortName(typeid(T)); }

}  // namespace Kestrune
