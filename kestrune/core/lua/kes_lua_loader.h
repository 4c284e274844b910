#pragma once
// The script host's file loader: finds a script under the search roots in order and deciphers it
// when the patch entry of the root's folder is marked encrypt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/lua_vm.h"

namespace Kestrune {

class KesLuaLoader {
public:
    struct Found {
        std::string path;    // full path of the file
        std::string folder;  // name of the search root it lies under ("" outside every root)
    };

    // Adds the pattern root + "/?.lua", searched after the earlier ones; the folder is the root's
    // last path part. Throws std::invalid_argument when the root is not a rooted path.
    void AddSearchRoot(const std::string& root);
    const std::vector<std::string>& SearchPatterns() const { return patterns_; }

    // A rooted name is taken as it is (".lua" appended when missing); otherwise a trailing ".lua"
    // is dropped and each pattern is tried in order.
    std::optional<Found> FindFile(std::string_view fileName) const;

    // The file's bytes, deciphered when its folder is enciphered; none when the file is missing
    // or cannot be read or deciphered (the cause is logged).
    std::optional<Engine::Script::ScriptSource> ReadFile(std::string_view fileName) const;

    // The same for a module name: dots become folder separators (ui.panel -> ui/panel).
    std::optional<Engine::Script::ScriptSource> ReadModule(std::string_view moduleName) const;

    // The error a script sees for a file that is not found: "cannot open {0}: No such file or directory".
    static std::string CannotOpen(std::string_view fileName);

private:
    struct Root {
        std::string dir;
        std::string folder;
    };
    std::vector<Root> roots_;
    std::vector<std::string> patterns_;
};

}  // namespace Kestrune
