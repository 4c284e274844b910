// kes-content-builder SRC_DIR OUT_DIR [--platform P] [--version V] [--app-version A] [--encipher-folder NAME]...
// Files directly in SRC_DIR become the binaries of the Lists entry "Binary" (local folder "Binary");
// each top-level folder becomes an Assets entry of LZ4-compressed bundles, or, when named by
// --encipher-folder, a Packages entry of enciphered, compressed bodies (key and IV in Base64 from
// KES_CRYPT_KEY and KES_CRYPT_IV). Prints the "_patchSettings" array that patches the tree.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

#include "kestrune/core/crypto/base64.h"
#include "tests/support/content_builder/content_tree.h"

namespace fs = std::filesystem;
using namespace Kestrune::Tests;

namespace {

// Returns the exit code 2 so that main can end with "return Usage()"; failures during the work
// itself give 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: kes-content-builder SRC_DIR OUT_DIR [--platform P] [--version V] [--app-version A] "
                 "[--encipher-folder NAME]...\n");
    return 2;
}

// Runs for each enciphered folder that is packed, so the variables may stay unset when no folder
// is to be enciphered.
CipherKey KeyFromEnvironment() {
    const char* key = std::getenv("KES_CRYPT_KEY");
    const char* iv = std::getenv("KES_CRYPT_IV");
    if (!key || !iv) throw std::runtime_error("--encipher-folder needs KES_CRYPT_KEY and KES_CRYPT_IV (Base64)");
    return {Kestrune::Cryptography::DecodeBase64(key), Kestrune::Cryptography::DecodeBase64(iv)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const fs::path src = argv[1];
    const fs::path out = argv[2];
    ContentTree tree;
    // Set before the arguments are read, so that --app-version replaces it.
    tree.appVersion = "0.0.0";
    std::set<std::string> enciphered;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so an option in last place is a usage error. This is checked
        // before the option's name is.
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--platform") tree.platform = value;
        else if (arg == "--version") tree.version = value;
        else if (arg == "--app-version") tree.appVersion = value;
        else if (arg == "--encipher-folder") enciphered.insert(value);
        else return Usage();
    }
    try {
        if (!fs::is_directory(src)) throw std::runtime_error("not a folder: " + src.string());
        ContentEntry binary;
        binary.name = "Binary";
        binary.kind = EntryKind::Lists;
        BinariesListSpec list;
        list.name = "Binaries.txt";
        // A directory_iterator gives no fixed order. The sorted set makes the entries come out in
        // the same order on each run.
        std::set<std::string> folders;
        for (const auto& item : fs::directory_iterator(src)) {
            if (item.is_directory()) folders.insert(item.path().filename().string());
        }
        // A path with a slash lies in a subfolder and is packed by the loop below. For example
        // "a.bin" becomes "Binary/a.bin", while "icons/b.png" is skipped here.
        for (const auto& file : ReadFolder(src))
            if (file.path.find('/') == std::string::npos) list.files.push_back({"Binary/" + file.path, file.bytes});
        // With no loose files the tree gets no Binary entry at all. The list has to move into the
        // entry before the entry moves into the tree.
        if (!list.files.empty()) {
            binary.binariesLists.push_back(std::move(list));
            tree.entries.push_back(std::move(binary));
        }
        for (const auto& name : folders) {
            ContentEntry entry;
            entry.name = name;
            entry.compress = true;
            if (enciphered.count(name)) {
                entry.kind = EntryKind::Packages;
                entry.encipher = KeyFromEnvironment();
                entry.files = ReadFolder(src / name);
            } else {
                entry.kind = EntryKind::Assets;
                // Asset paths start with the folder name, as in "icons/b.png"; package paths above
                // are relative to the folder.
                entry.files = ReadFolder(src / name, name + "/");
            }
            tree.entries.push_back(std::move(entry));
        }
        // Catches a mistyped --encipher-folder, which would otherwise leave the intended folder
        // unenciphered without a word. It stands before BuildContentTree, so nothing has been
        // written when it throws.
        for (const auto& name : enciphered)
            if (!folders.count(name)) throw std::runtime_error("no folder named " + name + " in " + src.string());
        BuildContentTree(tree, out);
        // Standard output carries only this text, so it can be redirected to a file; errors go to
        // stderr.
        std::printf("%s\n", PatchSettingsJson(tree).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kes-content-builder: %s\n", e.what());
        return 1;
    }
    return 0;
}
