/*
 * Expands templates in one pass from left to right and can reuse the previous result. ExpandCached
 * asks the resolver again for the values recorded last time and calls ExpandVariables when one of
 * them or the template differs.
 */
#include "kestrune/resources/settings/variable_expansion.h"

namespace Kestrune::Resource {
namespace {

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string ExpandVariables(std::string_view source, const VariableResolver& resolve,
                            std::vector<std::pair<std::string, std::string>>* used) {
    std::string out;
    out.reserve(source.size());
    size_t i = 0;
    while (i < source.size()) {
        const size_t open = source.find('{', i);
        if (open == std::string_view::npos) break;
        size_t end = open + 1;
        while (end < source.size() && IsIdChar(source[end])) ++end;
        // Not a variable: the brace is copied and the search resumes right behind it, so in
        // "{a{b}" the inner "{b}" is still expanded.
        if (end == open + 1 || end >= source.size() || source[end] != '}') {
            out.append(source.substr(i, open + 1 - i));
            i = open + 1;
            continue;
        }
        out.append(source.substr(i, open - i));
        std::string id(source.substr(open + 1, end - open - 1));
        for (char& c : id)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        std::string value = resolve(id);
        // The value is appended without being scanned, so braces inside it stay as text.
        out.append(value);
        if (used) used->emplace_back(std::move(id), std::move(value));
        i = end + 1;
    }
    out.append(source.substr(i));
    return out;
}

const std::string& ExpandCached(std::string_view source, ReplaceCache& cache, const VariableResolver& resolve) {
    bool valid = cache.Filled && cache.SourceCache == source;
    for (size_t k = 0; valid && k < cache.Values.size(); ++k)
        valid = resolve(cache.Values[k].first) == cache.Values[k].second;
    if (!valid) {
        std::vector<std::pair<std::string, std::string>> used;
        // Expansion fills locals first; if the resolver throws, the cache still holds its earlier,
        // consistent state.
        std::string result = ExpandVariables(source, resolve, &used);
        cache.Cache = std::move(result);
        cache.SourceCache = std::string(source);
        cache.Values = std::move(used);
        cache.Filled = true;
    }
    return cache.Cache;
}

}  // namespace Kestrune::Resource
