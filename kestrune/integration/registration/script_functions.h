#pragma once
// The global script functions the framework calls, by dotted name: the declared list the script
// reference is written from. A test keeps it in step with the names the code looks up.
#include <span>
#include <string_view>

namespace Kestrune {

struct ScriptFunctionInfo {
    std::string_view name;       // dotted global name: "Network.OnReceive"
    std::string_view calledBy;   // the framework class that calls it
    std::string_view when;
    std::string_view arguments;  // "none" when called without
    std::string_view result;     // what the caller uses of the result; "none" when nothing
};

std::span<const ScriptFunctionInfo> FrameworkScriptFunctions();

}  // namespace Kestrune
