/*
 * Turns a ContentTree into the files a content server would offer. BuildContentTree writes the
 * root files and hands each entry to the builder for its kind, which writes the content and then
 * the list describing it. PatchSettingsJson describes the same entries to the client, so a change
 * to a builder's layout usually needs a matching change there. ReadFolder supplies files from disk
 * as input for a tree.
 */
#include "tests/support/content_builder/content_tree.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "kestrune/core/crypto/kes_crypt.h"
#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/packages/asset_utility.h"
#include "tests/support/content_builder/chunk_writer.h"

namespace Kestrune::Tests {
namespace fs = std::filesystem;
using Resource::AssetUtility;
using Resource::BundleInfo;
using Resource::ResourceContainer;

namespace {

void WriteBytes(const fs::path& path, const void* data, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open is caught here too, because writing to an unopened stream leaves it in a
    // failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) { WriteBytes(path, bytes.data(), bytes.size()); }
void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, text.data(), text.size()); }

// The plain bytes as stored for an entry: enciphered, then compressed, as the entry says.
std::vector<uint8_t> Stored(const ContentEntry& entry, const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> bytes = plain;
    if (entry.encipher) {
        // A reader has to undo the steps in reverse: unpack the chunks, then decipher. Enciphered
        // bytes hardly shrink, so with both options on EncodeChunkStream tends to store chunks
        // plain.
        auto sealed = Cryptography::KesCrypt::EnCrypt(bytes, entry.encipher->key, entry.encipher->iv);
        if (!sealed) throw std::runtime_error("cannot encipher a file of " + entry.name);
        bytes = std::move(*sealed);
    }
    if (entry.compress) bytes = EncodeChunkStream(bytes);
    return bytes;
}

// Appends the lowest byte first: 0x0102 in 2 bytes becomes 02 01. Bits above the given width are
// dropped.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes a table of paths and body sizes, then the bodies in the same order. No offsets are
// stored, so a reader finds a body by adding up the sizes before it. One file "a" of 3 bytes takes
// 4 + 4 + 2 + 1 + 4 = 15 bytes of table, and its body starts at 15.
std::vector<uint8_t> Package(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& bodies) {
    std::vector<uint8_t> out;
    PutLE(out, 0, 4);
    PutLE(out, bodies.size(), 4);
    for (const auto& [path, body] : bodies) {
        PutLE(out, path.size(), 2);
        out.insert(out.end(), path.begin(), path.end());
        PutLE(out, body.size(), 4);
    }
    for (const auto& [path, body] : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The hash is the CRC written as decimal text, unlike the MD5 in binaries lists. The path serves
// as both of the record's first two values.
BundleInfo Record(const std::string& path, const std::vector<uint8_t>& stored) {
    const std::string hash = std::to_string(AssetUtility::GetCRC(stored, 0, 0));
    return BundleInfo(path, path, hash, static_cast<int64_t>(stored.size()));
}

// Writes the files below `root` and returns their binaries list.
std::string BinariesList(const std::vector<ContentFile>& files, const fs::path& root) {
    std::string lines;
    for (const auto& file : files) {
        // The entry's compress and encipher options play no part here; the sum and the size are
        // those of the plain bytes, which are also what is written.
        lines += fmt::format("{}|{}|{}\n", file.path, AssetUtility::GetMD5(file.bytes), file.bytes.size());
        WriteBytes(root / file.path, file.bytes);
    }
    return lines;
}

// Works on two levels: the entry's list names the binaries lists, and each of those names files.
// Everything shares one root, so a list and a file with the same relative path would overwrite
// each other.
void BuildLists(const ContentEntry& entry, const fs::path& root) {
    std::string lists;
    for (const auto& list : entry.binariesLists) {
        lists += list.name + "\n";
        WriteText(root / list.name, BinariesList(list.files, root));
    }
    WriteText(root / ListFileName(entry.name), lists);
}

void BuildBinaries(const ContentEntry& entry, const fs::path& root) {
    WriteText(root / ListFileName(entry.name), BinariesList(entry.files, root));
}

void BuildAssets(const ContentEntry& entry, const fs::path& root) {
    ResourceContainer list(ListFileName(entry.name), "");
    for (const auto& file : entry.files) {
        // The same buffer goes to the disk and into the record, which keeps the two in step.
        const auto stored = Stored(entry, file.bytes);
        WriteBytes(root / file.path, stored);
        list.AddResourceInfo(file.path, Record(file.path, stored));
    }
    WriteText(root / ListFileName(entry.name), Resource::WriteResourceContainer(list));
}

// Fills packages in file order. With a packageSize of 100 and stored sizes of 60, 50 and 30, the
// first package closes at 110 with two files and the second holds the last one.
void BuildPackages(const ContentEntry& entry, const fs::path& root) {
    ResourceContainer list(ListFileName(entry.name), "");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bodies;
    int64_t pending = 0;
    int index = 0;
    auto flush = [&] {
        // An entry without files gets a list without packages, and the last flush adds no empty
        // one. The index moves only when a package is written, so numbering has no gaps.
        if (bodies.empty()) return;
        // The root already ends in the entry name, so on disk the name appears as two nested
        // folders.
        const std::string path = fmt::format("{}/{}_{:03}.pkg", entry.name, entry.name, index++);
        const auto package = Package(bodies);
        WriteBytes(root / path, package);
        list.AddResourceInfo(path, Record(path, package));
        bodies.clear();
        pending = 0;
    };
    for (const auto& file : entry.files) {
        auto stored = Stored(entry, file.bytes);
        // Counts the bodies as stored, after any compression, and leaves out the package's table.
        pending += static_cast<int64_t>(stored.size());
        bodies.emplace_back(file.path, std::move(stored));
        // The test follows the append, so a file is never split and a package may go over the
        // limit by part of its last file.
        if (pending >= entry.packageSize) flush();
    }
    flush();
    WriteText(root / ListFileName(entry.name), Resource::WriteResourceContainer(list));
}

}  // namespace

std::string ListFileName(const std::string& entryName) {
    // The size test comes first because size() - 4 would wrap for a shorter name and compare would
    // throw. "Asset" and "AssetList" both give "AssetList.dat".
    const bool endsInList = entryName.size() >= 4 && entryName.compare(entryName.size() - 4, 4, "List") == 0;
    return entryName + (endsInList ? ".dat" : "List.dat");
}

void BuildContentTree(const ContentTree& tree, const fs::path& out) {
    fs::create_directories(out);
    // The JSON library reads a brace list of pairs that start with strings as an object, so these
    // braces make an array holding one object.
    WriteText(out / "CDNList.dat", nlohmann::json::array({{{"Name", "Local"}, {"URL", tree.cdnUrl}}}).dump());
    nlohmann::json config = {{"MaxQueuedHttpRequest", tree.maxQueuedHttpRequest},
                             {"NeedEnqueueHttpRequest", tree.needEnqueueHttpRequest}};
    // When unset, the key is left out rather than written as a number, so the client can tell the
    // difference.
    if (tree.defaultConnectionLimit) config["DefaultConnectionLimit"] = *tree.defaultConnectionLimit;
    WriteText(out / "Config.dat", config.dump());
    WriteText(out / ("ResourceVersion_" + tree.platform + ".dat"),
              nlohmann::json::array({{{"AppVersion", tree.appVersion}, {"ResourceVersion", tree.version}}}).dump());
    for (const auto& entry : tree.entries) {
        // The folder carries the version announced in the ResourceVersion file, which is how the
        // two are tied together.
        const fs::path root = out / tree.version / entry.name;
        fs::create_directories(root);
        switch (entry.kind) {
            case EntryKind::Lists: BuildLists(entry, root); break;
            case EntryKind::Binaries: BuildBinaries(entry, root); break;
            case EntryKind::Assets: BuildAssets(entry, root); break;
            case EntryKind::Packages: BuildPackages(entry, root); break;
        }
    }
}

std::string PatchSettingsJson(const ContentTree& tree) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : tree.entries) {
        // Only the fact that an entry is enciphered is written; the key and iv are not part of
        // this JSON.
        nlohmann::json e = {{"_name", entry.name}, {"_compress", entry.compress}, {"_encrypt", entry.encipher.has_value()}};
        switch (entry.kind) {
            case EntryKind::Lists: e["_patchContet"] = "Lists"; break;
            case EntryKind::Binaries: e["_patchContet"] = "Binaries"; break;
            case EntryKind::Assets:
                e["_patchContet"] = "Assets";
                e["_outputDirectory"] = entry.name;
                break;
            case EntryKind::Packages:
                e["_patchContet"] = "Packages";
                // Body paths in a package are relative to the entry's folder, so unpacking goes
                // into a directory of that name.
                e["_unPack"] = true;
                e["_unpackDirectory"] = entry.name;
                e["_outputDirectory"] = entry.name;
                break;
        }
        entries.push_back(std::move(e));
    }
    return entries.dump();
}

std::vector<ContentFile> ReadFolder(const fs::path& folder, const std::string& prefix) {
    std::vector<ContentFile> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        // The prefix is put in front as it is, without a separator: "Data/" gives "Data/a.bin",
        // while "Data" gives "Dataa.bin".
        ContentFile file{prefix + fs::relative(item.path(), folder).generic_string(),
                         std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
        files.push_back(std::move(file));
    }
    // Directory iteration has no fixed order. Sorting makes the lists, and the split into
    // packages, the same on each run.
    std::sort(files.begin(), files.end(), [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace Kestrune::Tests
