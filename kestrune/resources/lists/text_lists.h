#pragma once
// The line formats of a patch entry: the lists file (one binaries list path per line) and the
// binaries list ("path|MD5|size" per line). Lines end at a line feed; a carriage return stays
// part of the line; empty lines are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrune::Resource {

struct BinaryFileEntry {
    std::string Path;  // as written; below the local root and the entry's output root
    std::string MD5;   // trimmed
    int64_t Size = 0;  // 0 when it does not read
    bool operator==(const BinaryFileEntry&) const = default;
};

// The non-empty lines (a leading byte-order mark is skipped).
std::vector<std::string> ParseListsFile(std::string_view text);
// Throws ListFormatError for a line with fewer than three fields, a path that leaves its root or a
// size that is negative or does not fit in 64 bits.
std::vector<BinaryFileEntry> ParseBinariesList(std::string_view text);

// Whether the check-list file of a Packages entry exists under the local root.
bool CheckListExists(const std::string& localRoot, const std::string& checkListFile);

}  // namespace Kestrune::Resource
