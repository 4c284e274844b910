#pragma once
// A whole content-server tree made from files in memory or from a folder:
//   OUT/CDNList.dat, OUT/Config.dat, OUT/ResourceVersion_{platform}.dat
//   OUT/{version}/{entry}/{entry list file}   and each entry's content beside its list.
// Entry kinds:
//   Lists     a lists file naming binaries lists ("path|MD5|size" lines); files stored as they are
//   Binaries  a binaries list of the entry's files; files stored as they are
//   Assets    a resource list with one bundle record per file (key and "Path" = the file's path)
//   Packages  a resource list of package files; package bodies are the files
// With `compress`, bundles and package bodies are LZ4 chunk streams; with `encipher`, the plain
// bytes are enciphered with KesCrypt first. "Hash" and "Size" describe the stored file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Kestrune::Tests {

struct ContentFile {
    std::string path;  // relative, "/" separated
    std::vector<uint8_t> bytes;
};

struct BinariesListSpec {
    std::string name;  // file name of the list, e.g. "Navigation.txt"
    std::vector<ContentFile> files;  // paths relative to the local root
};

enum class EntryKind { Lists, Binaries, Assets, Packages };

struct CipherKey {
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

struct ContentEntry {
    std::string name;
    EntryKind kind = EntryKind::Assets;
    bool compress = false;
    std::optional<CipherKey> encipher;
    std::vector<BinariesListSpec> binariesLists;  // Lists
    std::vector<ContentFile> files;               // Binaries, Assets: local paths; Packages: in its folder
    int64_t packageSize = 10'485'760;             // Packages: bodies per package up to about this many bytes
};

struct ContentTree {
    std::string platform = "Linux";
    std::string version = "1";
    std::string appVersion = "1.0.0";
    std::string cdnUrl = "http://127.0.0.1/";
    int maxQueuedHttpRequest = 50;
    int needEnqueueHttpRequest = 5;
    std::optional<int> defaultConnectionLimit;
    std::vector<ContentEntry> entries;
};

// The list file name of an entry: name + ".dat" when it ends in "List", else name + "List.dat".
std::string ListFileName(const std::string& entryName);

// Writes the tree below `out` (created when missing). Throws std::runtime_error.
void BuildContentTree(const ContentTree& tree, const std::filesystem::path& out);

// The "_patchSettings" array of a resource settings asset that patches this tree.
std::string PatchSettingsJson(const ContentTree& tree);

// Every regular file below `folder`, paths relative to it, in sorted order.
std::vector<ContentFile> ReadFolder(const std::filesystem::path& folder, const std::string& prefix = "");

}  // namespace Kestrune::Tests
