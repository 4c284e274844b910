#pragma once
// The built-in templates from which MonoSingleton<T> may make its instance, looked up by the
// class name of T. The application installs the source (for example over templates loaded
// from the built-in catalog at start-up); without one no template exists.
#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Kestrune {

using SingletonTemplateSource = std::function<const Engine::GameObject*(const std::string& className)>;

struct SingletonTemplates {
    // Replaces the source; an empty function removes it.
    static void SetSource(SingletonTemplateSource source);
    // The template root named `className`, or nullptr.
    static const Engine::GameObject* Find(const std::string& className);
};

}  // namespace Kestrune
