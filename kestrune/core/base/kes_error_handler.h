#pragma once
// Hooks through which framework code reaches the script call stack; the scripts set them.
#include <functional>
#include <string>

namespace Kestrune {

struct KesErrorHandler {
    static inline std::function<void(const std::string&)> OnScriptTraceback;
    static inline std::function<std::string()> OnGetScriptTraceback;

    // Passes the text to OnScriptTraceback when it is set.
    static void ScriptTraceback(const std::string& method);
    // OnGetScriptTraceback's text, or empty text when it is not set.
    static std::string GetScriptTraceback();
};

}  // namespace Kestrune
