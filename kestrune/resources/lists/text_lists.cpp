/*
 * Reads the two line-based patch lists and tests for a check-list file. Both parsers drop a
 * leading byte-order mark and let ForEachLine hand them the non-empty lines; the binaries parser
 * then splits each line at its bars and validates it, and one bad line makes the whole parse
 * throw.
 */
#include "kestrune/resources/lists/text_lists.h"

#include <charconv>
#include <filesystem>

#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/packages/safe_path.h"

namespace Kestrune::Resource {
namespace {

std::string_view SkipBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Text of nothing but whitespace gives an empty view. For " 12\r" b is 1 and the last kept index
// 2, so two characters remain.
std::string_view Trim(std::string_view s) {
    const auto ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The last line needs no line feed: "a\n\nb" gives "a", skips the empty line, then gives "b" with
// `end` set to the text's size.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) f(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> ParseListsFile(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(SkipBom(text), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<BinaryFileEntry> ParseBinariesList(std::string_view text) {
    std::vector<BinaryFileEntry> entries;
    ForEachLine(SkipBom(text), [&](std::string_view line) {
        const size_t a = line.find('|');
        // Carries npos over from `a`, so one test covers both missing separators.
        const size_t b = a == std::string_view::npos ? a : line.find('|', a + 1);
        if (b == std::string_view::npos)
            throw ListFormatError("binaries list line \"" + std::string(line) + "\" has fewer than three fields");
        // A third bar ends the size field and the rest is ignored: "a.bin|ab12|10|x" has size 10.
        const size_t c = line.find('|', b + 1);
        BinaryFileEntry e;
        e.Path = std::string(line.substr(0, a));
        e.MD5 = std::string(Trim(line.substr(a + 1, b - a - 1)));
        const std::string_view size = Trim(line.substr(b + 1, c == std::string_view::npos ? c : c - b - 1));
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), e.Size);
        // Throws only if the whole field was a number: "-5" or one beyond 64 bits. "12x" stops
        // early, and the next line turns it into 0, as it does an empty field.
        if (end == size.data() + size.size() && (error == std::errc::result_out_of_range || e.Size < 0))
            throw ListFormatError("binaries list line \"" + std::string(line) + "\" has an impossible size");
        if (error != std::errc() || end != size.data() + size.size()) e.Size = 0;
        if (!IsSafeRelativePath(e.Path))
            throw ListFormatError("binaries list: path \"" + e.Path + "\" leaves its folder");
        entries.push_back(std::move(e));
    });
    return entries;
}

bool CheckListExists(const std::string& localRoot, const std::string& checkListFile) {
    // With the error code, a failed lookup gives false where the other overload would throw.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(localRoot) / checkListFile, ec);
}

}  // namespace Kestrune::Resource
