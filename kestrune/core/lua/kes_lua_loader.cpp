/*
 * Resolves a script name to a file and returns its bytes as a ScriptSource. ReadModule turns a
 * module name into a path for ReadFile, which asks FindFile for the location and the owning root's
 * folder, then uses that folder to decide whether the bytes need deciphering. AddSearchRoot has to
 * run before relative names can be found, and the order of its calls sets the search priority.
 */
#include "kestrune/core/lua/kes_lua_loader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/log/debug.h"
#include "kestrune/core/crypto/kes_crypt.h"
#include "kestrune/core/lua/script_content.h"

namespace Kestrune {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kExtension = ".lua";

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The error_code overload makes an inaccessible path count as absent instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// True when `path` lies inside `dir` (compared part by part after normalising).
bool IsUnder(const fs::path& path, const fs::path& dir) {
    fs::path p = path.lexically_normal();
    fs::path d = dir.lexically_normal();
    auto [endDir, endPath] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
    // A directory written with a trailing slash normalises to an empty last part, so /a/b/ against
    // /a/b/c.lua stops at that empty part and still counts as containing the file.
    if (endDir != d.end() && !(std::next(endDir) == d.end() && endDir->empty())) return false;
    return endPath != p.end();
}

}  // namespace

void KesLuaLoader::AddSearchRoot(const std::string& root) {
    if (!fs::path(root).is_absolute())
        throw std::invalid_argument(fmt::format("the script search root \"{}\" is not a rooted path", root));
    std::string dir = root;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // roots_ and patterns_ must grow together, because FindFile uses one index for both.
    roots_.push_back({dir, fs::path(dir).filename().string()});
    patterns_.push_back(dir + "/?" + std::string(kExtension));
}

std::optional<KesLuaLoader::Found> KesLuaLoader::FindFile(std::string_view fileName) const {
    std::string name(fileName);
    if (fs::path(name).is_absolute()) {
        if (!EndsWith(name, kExtension)) name += kExtension;
        if (!IsFile(name)) return std::nullopt;
        // The first containing root in registration order wins: with /a added before /a/b, the
        // file /a/b/x.lua gets the folder "a".
        for (const Root& r : roots_)
            if (IsUnder(name, r.dir)) return Found{name, r.folder};
        return Found{name, {}};
    }
    if (EndsWith(name, kExtension)) name.resize(name.size() - kExtension.size());
    // Names stay inside their root: parent steps are not searched.
    fs::path relative = fs::path(name).lexically_normal();
    // Normalising first lets a/../b pass as b, while a/../../b becomes ../b and is refused. A name
    // of just ".lua" is empty by now.
    if (name.empty() || relative.empty() || *relative.begin() == "..") return std::nullopt;
    for (size_t i = 0; i < patterns_.size(); ++i) {
        std::string candidate = patterns_[i];
        candidate.replace(candidate.find('?'), 1, name);
        if (IsFile(candidate)) return Found{candidate, roots_[i].folder};
    }
    return std::nullopt;
}

std::optional<Engine::Script::ScriptSource> KesLuaLoader::ReadFile(std::string_view fileName) const {
    std::optional<Found> found = FindFile(fileName);
    if (!found) return std::nullopt;
    std::ifstream in(found->path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open also yields zero bytes; is_open tells it from an empty script.
    if (in.bad() || !in.is_open()) {
        Engine::Debug::LogError(fmt::format("cannot read the script file {}", found->path));
        return std::nullopt;
    }
    if (!found->folder.empty() && GetScriptContent()->IsFolderEnciphered(found->folder)) {
        auto view = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::optional<Cryptography::Bytes> plain;
        try {
            plain = Cryptography::KesCrypt::DeCrypt(view);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(fmt::format("cannot decipher the script file {}: {}", found->path, e.what()));
            return std::nullopt;
        }
        if (!plain) {
            Engine::Debug::LogError(fmt::format("cannot decipher the script file {}", found->path));
            return std::nullopt;
        }
        bytes.assign(plain->begin(), plain->end());
    }
    // Lua takes a chunk name with a leading @ as a file name. It carries the requested name, not
    // the resolved path.
    return Engine::Script::ScriptSource{std::move(bytes), "@" + std::string(fileName)};
}

std::optional<Engine::Script::ScriptSource> KesLuaLoader::ReadModule(std::string_view moduleName) const {
    std::string name(moduleName);
    // The name ui.panel.lua would become ui/panel/lua, so module names come without the extension.
    for (char& c : name)
        if (c == '.') c = '/';
    return ReadFile(name);
}

std::string KesLuaLoader::CannotOpen(std::string_view fileName) {
    return fmt::format("cannot open {}: No such file or directory", fileName);
}

}  // namespace Kestrune
