#pragma once
// Brace variables in folder and file name templates: every "{id}" with id of [a-zA-Z0-9_]+ is
// replaced by the value of id in lower case; other text is copied.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestrune::Resource {

// A variable that cannot be expanded here ("'resourceversion' is not supported at build-time").
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Values of lower-case variable names; throws NotSupportedError.
using VariableResolver = std::function<std::string(std::string_view id)>;

// The last expansion of a template with the variable values it used; valid while both the
// template text and those values are unchanged.
struct ReplaceCache {
    std::string Cache;
    std::string SourceCache;
    std::vector<std::pair<std::string, std::string>> Values;
    bool Filled = false;
};

// Expands `source`; when `used` is given, appends (id, value) for every variable read.
std::string ExpandVariables(std::string_view source, const VariableResolver& resolve,
                            std::vector<std::pair<std::string, std::string>>* used = nullptr);
// Expands through the cache: recomputes when the template or any value it used has changed.
const std::string& ExpandCached(std::string_view source, ReplaceCache& cache, const VariableResolver& resolve);

}  // namespace Kestrune::Resource
