/*
 * Reads CMake files into modules, builds a dependency graph from them and checks quoted includes
 * against it. ReadModules collects targets and linked names, Graph maps those names back to
 * folders, and CheckLayout combines both with the layer and reservation rules. Violations are
 * gathered as text in the report instead of stopping the run, so one pass can show many. Folders
 * are compared as root-relative paths with forward slashes, which lets module folders, rule
 * prefixes and include paths be matched as plain strings.
 */
#include "tests/layout/layout_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace Kestrune::Layout {
namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The slash added to both sides makes matches end at folder boundaries: "kestrune/core" covers
// itself and "kestrune/core/io" but not "kestrune/core2". Prefixes must not be empty, because
// back() is called on them.
bool UnderAny(const std::string& folder, const std::vector<std::string>& prefixes) {
    const std::string withSlash = folder + "/";
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return StartsWith(withSlash, p.back() == '/' ? p : p + "/"); });
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string StripComments(const std::string& text) {
    std::string out;
    bool comment = false;
    for (char c : text) {
        if (c == '#') comment = true;
        // The newline ends the comment and is itself kept, so words on neighbouring lines stay
        // separate.
        if (c == '\n') comment = false;
        if (!comment) out += c;
    }
    return out;
}

std::vector<std::string> Words(const std::string& args) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Targets and linked libraries of one CMakeLists.txt or of a .cmake file it includes.
void ParseLists(const std::string& text, Module& module) {
    // The argument group runs to the first closing parenthesis and may span lines, since [^)] also
    // matches a newline.
    static const std::regex call(R"(([A-Za-z_][A-Za-z0-9_]*)\s*\(([^)]*)\))");
    static const std::set<std::string> keywords = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "MODULE",
                                                   "OBJECT"};
    const std::string body = StripComments(text);
    for (std::sregex_iterator it(body.begin(), body.end(), call), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const std::vector<std::string> words = Words((*it)[2]);
        // The branches below read words[0], so a call without arguments must be skipped here.
        if (words.empty()) continue;
        if (name == "kes_library" || name == "add_library" || name == "add_executable") {
            module.targets.insert(words[0]);
            if (name != "kes_library") continue;
            // Words before DEPS, such as sources, are passed over: kes_library(a x.cpp DEPS b c)
            // adds target a and dependencies b and c.
            bool inDeps = false;
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i] == "DEPS") inDeps = true;
                else if (inDeps) module.deps.insert(words[i]);
            }
        } else if (name == "set") {  // lists of libraries kept in included files
            // Values are taken whether or not they name a library; Edges later drops those that no
            // module defines as a target.
            for (size_t i = 1; i < words.size(); ++i) module.deps.insert(words[i]);
        } else if (name == "target_link_libraries") {
            for (size_t i = 1; i < words.size(); ++i)
                if (!keywords.count(words[i])) module.deps.insert(words[i]);
        }
    }
}

// Holds the module map by reference, so the map must outlive the graph. folderOfTarget takes its
// folders from the map's keys, which is why modules.at() finds the folders that Edges returns.
struct Graph {
    const std::map<std::string, Module>& modules;
    std::map<std::string, std::string> folderOfTarget;

    explicit Graph(const std::map<std::string, Module>& m) : modules(m) {
        for (const auto& [folder, module] : modules)
            for (const std::string& t : module.targets) folderOfTarget[t] = folder;
    }

    // Module folders a module links directly, its own folder excluded.
    std::vector<std::string> Edges(const Module& module) const {
        std::vector<std::string> out;
        for (const std::string& dep : module.deps) {
            auto it = folderOfTarget.find(dep);
            // Names without a folder, such as external libraries, add no edge.
            if (it != folderOfTarget.end() && it->second != module.folder) out.push_back(it->second);
        }
        return out;
    }

    // Walks the edges with an explicit stack; seen stops repeats, so cycles end too. The start
    // folder is in the result only if a cycle leads back to it.
    std::set<std::string> Reachable(const std::string& start) const {
        std::set<std::string> seen;
        std::vector<std::string> stack = {start};
        while (!stack.empty()) {
            const std::string folder = stack.back();
            stack.pop_back();
            for (const std::string& next : Edges(modules.at(folder)))
                if (seen.insert(next).second) stack.push_back(next);
        }
        return seen;
    }

    // Depth-first search in which meeting a folder still on the current path means a cycle. With a
    // -> b -> c -> b the path is a, b, c when b turns up again, and the text starts at b: "cycle:
    // b -> c -> b".
    void FindCycles(std::vector<std::string>& errors) const {
        std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
        std::vector<std::string> path;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(const std::string&)> visit = [&](const std::string& folder) {
            state[folder] = 1;
            path.push_back(folder);
            for (const std::string& next : Edges(modules.at(folder))) {
                if (state[next] == 1) {
                    std::string text = "cycle:";
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                        text += " " + *it + " ->";
                    errors.push_back(text + " " + next);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
            path.pop_back();
            // Marked done only after its edges are handled, so later paths reaching this folder
            // neither walk it again nor take it for a cycle.
            state[folder] = 2;
        };
        for (const auto& [folder, module] : modules)
            if (state[folder] == 0) visit(folder);
    }
};

// The module folder holding a repository-relative file path, or "".
std::string OwnerOf(const std::map<std::string, Module>& modules, const std::string& file) {
    std::string best;
    // Nested modules match together, so the longest folder wins: "kestrune/core/io/a.h" belongs to
    // "kestrune/core/io" rather than "kestrune/core".
    for (const auto& [folder, module] : modules)
        if (StartsWith(file, folder + "/") && folder.size() > best.size()) best = folder;
    return best;
}

}  // namespace

std::map<std::string, Module> ReadModules(const fs::path& root, const std::vector<std::string>& scanned) {
    std::map<std::string, Module> modules;
    for (const std::string& top : scanned) {
        // A scanned folder that does not exist is skipped, as iterating over it would throw.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || entry.path().filename() != "CMakeLists.txt") continue;
            Module module;
            module.folder = fs::relative(entry.path().parent_path(), root).generic_string();
            ParseLists(ReadText(entry.path()), module);
            // Takes the .cmake files directly beside the CMakeLists.txt, without checking that it
            // includes them.
            for (const auto& part : fs::directory_iterator(entry.path().parent_path()))
                if (part.is_regular_file() && part.path().extension() == ".cmake")
                    ParseLists(ReadText(part.path()), module);
            // std::move is only a cast here; the key is read before the assignment empties the
            // module.
            modules[module.folder] = std::move(module);
        }
    }
    return modules;
}

LayoutReport CheckLayout(const fs::path& root, const std::vector<std::string>& scanned,
                         const std::vector<std::string>& checked, const std::vector<LayerRule>& rules,
                         const std::vector<ReservedFolder>& reserved) {
    LayoutReport report;
    const std::map<std::string, Module> modules = ReadModules(root, scanned);
    report.modules = modules.size();
    const Graph graph(modules);
    // Cycles are sought among the scanned modules, including those outside the checked folders.
    graph.FindCycles(report.errors);

    // The backslash before the last quote keeps the raw string from ending there, since a
    // parenthesis followed by a quote would close it.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& [folder, module] : modules) {
        if (!UnderAny(folder, checked)) continue;
        const std::set<std::string> reachable = graph.Reachable(folder);
        const LayerRule* rule = nullptr;
        // The longest matching rule applies, so a rule for "kestrune/core/" overrides one for
        // "kestrune/". Without a match, rule stays null and the layer test is skipped.
        for (const LayerRule& r : rules)
            if (UnderAny(folder, {r.folder}) && (!rule || r.folder.size() > rule->folder.size())) rule = &r;

        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".hpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (OwnerOf(modules, file) != folder) continue;  // a nested module's file
            std::ifstream in(entry.path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[1];
                if (!fs::exists(root / target)) continue;  // relative to the file, or not ours
                const std::string owner = OwnerOf(modules, target);
                if (owner.empty() || owner == folder) continue;
                ++report.includes;
                const std::string where = file + ":" + std::to_string(lineNo) + ": ";
                // The three tests below are independent, so one include can add several errors. A
                // rule's own folder is allowed even if mayUse leaves it out.
                if (rule && !UnderAny(owner, rule->mayUse) && !UnderAny(owner, {rule->folder}))
                    report.errors.push_back(where + folder + " is in " + rule->folder + " and may not include " +
                                            target);
                for (const ReservedFolder& r : reserved)
                    if (UnderAny(owner, {r.folder}) && !UnderAny(folder, r.usedOnlyBy) && !UnderAny(folder, {r.folder}))
                        report.errors.push_back(where + folder + " includes " + target + ": only " +
                                                Joined(r.usedOnlyBy) + " may include " + r.folder);
                // Reachable includes indirect dependencies, so if a links b and b links c, a may
                // include files of c.
                if (!reachable.count(owner))
                    report.errors.push_back(where + folder + " includes " + target + " of module " + owner +
                                            ", which is not among its dependencies");
            }
        }
    }
    return report;
}

}  // namespace Kestrune::Layout
