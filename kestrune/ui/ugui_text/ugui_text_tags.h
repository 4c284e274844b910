#pragma once
// The two tags UGUIText rewrites, matched exactly as the patterns
//   link: <a href=([^>\n\s]+) color=(.*?)>(.*?)(</a>)
//   quad: <quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />
// match (leftmost first, lazy groups, "." matching line breaks too), without allocating.
#include <cstddef>
#include <string_view>

namespace Kestrune::UI {

struct TagGroup {
    size_t start = 0;
    size_t length = 0;
    std::string_view In(std::string_view text) const { return text.substr(start, length); }
};

struct UrlTagMatch {
    size_t index = 0;  // where the match starts
    size_t length = 0;
    TagGroup name, color, text;
};

struct QuadTagMatch {
    size_t index = 0;
    size_t length = 0;
    TagGroup name, size, width;
};

// The first match at or after `from`; false when there is none.
bool FindUrlTag(std::string_view text, size_t from, UrlTagMatch& match);
bool FindQuadTag(std::string_view text, size_t from, QuadTagMatch& match);

}  // namespace Kestrune::UI
