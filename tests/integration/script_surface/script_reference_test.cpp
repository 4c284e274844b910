// docs/SCRIPT_API.md is what kes-script-api writes from the application's registration, and its
// list of script functions names every function the framework looks up.
#include "tools/script_api/script_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "kestrune/integration/registration/script_functions.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// The environment variable takes precedence over the path compiled in, so a built test can be
// pointed at sources in another place.
fs::path SourceDir() {
    const char* src = std::getenv("KES_SOURCE_DIR");
    return src ? fs::path(src) : fs::path(KES_TEST_SOURCE_DIR);
}

// Binary mode keeps line endings as stored, so the comparison below is byte for byte. A file that
// cannot be opened reads as empty text, which then counts as out of date.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScriptReference, CheckedInFileIsCurrent) {
    const fs::path file = SourceDir() / "docs/SCRIPT_API.md";
    const std::string written = Tools::ApplicationScriptReference();
    // EXPECT_EQ would print both documents on a mismatch; this way the failure names just the file
    // and the command.
    if (ReadText(file) == written) return;
    ADD_FAILURE() << file.string() << " is not what kes-script-api writes from the current registration.\n"
                  << "Regenerate it: cmake --build <build dir> --target kes-script-api && "
                     "<build dir>/tools/script_api/kes-script-api docs/SCRIPT_API.md";
}

// Every dotted name the framework's code looks up, with the file that does.
std::map<std::string, std::string> NamesLookedUp() {
    // Matches a string literal that directly follows the bracket, with spaces or line breaks
    // between: CallFunction("A.B") gives A.B as the second group. A name passed in a variable is
    // not found.
    static const std::regex lookup(R"re((GetFunction|ResolveScriptFunction|CallFunction)\(\s*"([^"]+)")re");
    std::map<std::string, std::string> names;
    for (const char* root : {"kestrune", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string text = ReadText(entry.path());
            // emplace keeps the first file met for a name, so a name used in several places is
            // reported with one of them.
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m)
                names.emplace((*m)[2].str(), fs::relative(entry.path(), SourceDir()).string());
        }
    }
    return names;
}

// Compares the two sets in both directions: a name looked up but not declared fails, and so does
// one declared but never looked up.
TEST(ScriptReference, DeclaredScriptFunctionsAreTheOnesTheCodeLooksUp) {
    std::set<std::string> declared;
    for (const ScriptFunctionInfo& f : FrameworkScriptFunctions()) declared.insert(std::string(f.name));
    const std::map<std::string, std::string> used = NamesLookedUp();
    // With nothing found, the first loop would pass without checking anything and the second would
    // blame each declared name.
    ASSERT_FALSE(used.empty());
    for (const auto& [name, file] : used)
        EXPECT_TRUE(declared.count(name))
            << file << " looks up \"" << name
            << "\": add it to kestrune/integration/registration/script_functions.cpp";
    for (const std::string& name : declared)
        EXPECT_TRUE(used.count(name)) << "\"" << name << "\" is declared but no code looks it up";
}

}  // namespace
}  // namespace Kestrune
