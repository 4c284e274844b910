/*
 * Generates repeatable content from seeds and later compares the patched files with it byte for
 * byte. MakeTree fills the tree in a fixed order, with the binaries lists at entries[0], the
 * bundles at entries[1] and the packages at entries[2], even when a count is 0, and tests index
 * the entries by these positions. The expected files hold pointers into the tree, so it has to
 * outlive them.
 */
#pragma once
// Content of the end-to-end tests: deterministic files, a tree of every entry kind, and checks of
// a local root against the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kestrune/resources/lists/resource_container.h"
#include "tests/support/content_builder/content_tree.h"

namespace Kestrune::Tests::E2E {

namespace fs = std::filesystem;

// Every seventh byte is random and the others follow a cycle of 13 letters, so the data compresses
// well yet differs from seed to seed. The same size and seed give the same bytes.
inline std::vector<uint8_t> Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 7 == 0 ? random() : 'a' + i % 13);
    return bytes;
}

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> ReadAll(const fs::path& path) {
    // Opening at the end lets tellg report the size, so reading needs the step back to 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A read that stops short puts the stream in a failed state, and the bytes read so far are
    // dropped instead of passing for the whole file.
    return in ? bytes : std::vector<uint8_t>{};
}

// `assets` compressed bundles, `packaged` files in packages of about four, `binaries` files in
// two binaries lists sharing one folder.
inline ContentTree MakeTree(int assets, int packaged, int binaries, size_t fileSize, const std::string& version = "1") {
    ContentTree tree;
    tree.version = version;
    tree.defaultConnectionLimit = 50;
    ContentEntry lists;
    lists.name = "Binary";
    lists.kind = EntryKind::Lists;
    for (int l = 0; l < 2; ++l) {
        BinariesListSpec spec;
        spec.name = "List" + std::to_string(l) + ".txt";
        // Steps by two from the list's own index, so with six binaries List0 gets b0, b2 and b4,
        // and List1 gets b1, b3 and b5.
        for (int i = l; i < binaries; i += 2)
            spec.files.push_back({"Binary/Data/b" + std::to_string(i) + ".bin", Bytes(fileSize / 2 + i, 1000 + i)});
        lists.binariesLists.push_back(std::move(spec));
    }
    tree.entries.push_back(std::move(lists));
    ContentEntry bundles;
    bundles.name = "Bundles";
    bundles.kind = EntryKind::Assets;
    bundles.compress = true;
    for (int i = 0; i < assets; ++i)
        bundles.files.push_back({"Bundles/f" + std::to_string(i / 10) + "/a" + std::to_string(i) + ".bundle",
                                 Bytes(fileSize + i, 2000 + i)});
    tree.entries.push_back(std::move(bundles));
    ContentEntry packages;
    packages.name = "Scripts";
    packages.kind = EntryKind::Packages;
    packages.compress = true;
    packages.packageSize = static_cast<int64_t>(fileSize) * 3;
    for (int i = 0; i < packaged; ++i)
        packages.files.push_back({"s" + std::to_string(i) + ".lua", Bytes(fileSize / 4 + i, 3000 + i)});
    tree.entries.push_back(std::move(packages));
    return tree;
}

// Where a source file of the tree lands under the local root.
struct Expected {
    fs::path path;
    const std::vector<uint8_t>* bytes;
};

inline std::vector<Expected> ExpectedFiles(const ContentTree& tree, const fs::path& local) {
    std::vector<Expected> files;
    for (const auto& entry : tree.entries) {
        for (const auto& list : entry.binariesLists)
            for (const auto& file : list.files) files.push_back({local / file.path, &file.bytes});
        // Paths of packaged files lack the entry's folder, so s0.lua is expected at
        // Scripts/s0.lua, while bundle paths already begin with theirs.
        for (const auto& file : entry.files)
            files.push_back({entry.kind == EntryKind::Packages ? local / entry.name / file.path : local / file.path,
                             &file.bytes});
    }
    return files;
}

inline void ExpectIdentical(const ContentTree& tree, const fs::path& local) {
    for (const auto& file : ExpectedFiles(tree, local)) EXPECT_TRUE(ReadAll(file.path) == *file.bytes) << file.path;
}

}  // namespace Kestrune::Tests::E2E
