// The script surface of the shipped client: a VM started as the application starts it (the
// application's registration, the host on the main camera) is checked against the table in
// script_surface.txt and script_surface_<subsystem>.txt. Every framework class and member that scripts can see has a row; each row's
// class and member exist, and a row with a call gives the expected text.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune {
namespace {

struct Row {
    std::string where;  // file:line
    std::string cls, member, call, expected;
    // Kept apart from `expected` because an empty text can itself be the expected result. Without
    // it the call only has to run without raising.
    bool checked = false;  // the call's result is compared with `expected`
};

struct Table {
    // The "lua:" lines of all table files, joined in reading order into one chunk.
    std::string prelude;
    std::vector<Row> rows;
};

// Also drops the carriage return that getline leaves on files with Windows line endings. Text of
// blanks only becomes empty: the first erase clears it and the second starts at npos + 1, which is
// 0.
std::string Trim(std::string s) {
    const char* space = " \t\r";
    s.erase(0, s.find_first_not_of(space));
    s.erase(s.find_last_not_of(space) + 1);
    return s;
}

std::filesystem::path TableFolder() {
    const char* src = std::getenv("KES_SOURCE_DIR");
    return std::filesystem::path(src ? src : KES_TEST_SOURCE_DIR) / "tests/integration/script_surface";
}

// script_surface.txt and the subsystems' script_surface_<name>.txt, in name order.
std::vector<std::filesystem::path> TableFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TableFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("script_surface", 0) == 0 && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    // Directory order is unspecified, and the prelude depends on order. '.' sorts before '_', so
    // script_surface.txt comes ahead of the subsystem files and its prelude code runs first.
    std::sort(files.begin(), files.end());
    return files;
}

// Lines: "# comment", "lua: code" (the prelude, run once before the rows), and
// "class | member | call => expected" (call and expected optional; member empty for the class).
void ReadTableFile(const std::filesystem::path& path, Table& table) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    const std::string file = path.filename().string();
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        if (text.rfind("lua:", 0) == 0) {
            // Taken from the untrimmed line, so the indentation after "lua:" is kept.
            table.prelude += line.substr(line.find("lua:") + 4) + "\n";
            continue;
        }
        Row row;
        row.where = file + ":" + std::to_string(number);
        std::vector<std::string> parts;
        size_t at = 0;
        // Only the first two bars split the line, so a call may contain '|' itself: in "A | b |
        // f('|')" the third part is f('|'). A line with fewer bars gives fewer than three parts
        // and is reported below.
        for (int i = 0; i < 2; ++i) {
            const size_t bar = text.find('|', at);
            if (bar == std::string::npos) break;
            parts.push_back(Trim(text.substr(at, bar - at)));
            at = bar + 1;
        }
        parts.push_back(Trim(text.substr(at)));
        if (parts.size() != 3) {
            ADD_FAILURE() << row.where << ": expected \"class | member | call\"";
            continue;
        }
        row.cls = parts[0];
        row.member = parts[1];
        // The first " => " ends the call. Without one, `arrow` is npos and substr takes the whole
        // part as the call.
        const size_t arrow = parts[2].find(" => ");
        row.call = Trim(parts[2].substr(0, arrow));
        if (arrow != std::string::npos) {
            row.checked = true;
            row.expected = Trim(parts[2].substr(arrow + 4));
            // Trimming the line removes the space after a trailing "=>", so the arrow would not be
            // found there; an empty result is therefore written as "".
            if (row.expected == "\"\"") row.expected.clear();
        }
        table.rows.push_back(row);
    }
}

Table ReadTable() {
    Table table;
    const auto files = TableFiles();
    EXPECT_FALSE(files.empty()) << TableFolder();
    for (const auto& path : files) ReadTableFile(path, table);
    return table;
}

// What scripts see of the registry, by script class name.
struct Surface {
    struct Class {
        // Points into the type registry, which must outlive the surface.
        const Engine::TypeInfo* info = nullptr;
        std::set<std::string> own;  // members and visible fields declared by the class
    };
    std::map<std::string, Class> classes;

    // Members of the class or its bases.
    bool Has(const std::string& cls, const std::string& member) const {
        // Wider than `own`: a row may name an inherited member or an enum value, though neither is
        // required to have a row under this class.
        auto it = classes.find(cls);
        if (it == classes.end()) return false;
        for (const Engine::TypeInfo* t = it->second.info; t; t = t->base) {
            for (const auto& m : t->script.members)
                if (m.name == member) return true;
            for (const auto& f : t->fields)
                if (f.name == member && f.scriptVisible) return true;
            if (t->script.holding == Engine::ScriptHolding::Enum)
                for (const auto& [value, number] : t->script.enumValues)
                    if (value == member) return true;
        }
        return false;
    }
};

// A type's own holding wins; otherwise the nearest base with derivedVisible lends its holding.
// None means that scripts do not see the type.
Engine::ScriptHolding HoldingOf(const Engine::TypeInfo& t) {
    if (t.script.holding != Engine::ScriptHolding::None) return t.script.holding;
    for (const Engine::TypeInfo* b = t.base; b; b = b->base)
        if (b->script.derivedVisible) return b->script.holding;
    return Engine::ScriptHolding::None;
}

// Looks at the type's own holding, not an inherited one: a type visible only through a base takes
// its table from its full name, so "A.B.C" with the name "C" gives "A.B" + "." + "C".
std::string ScriptNameOf(const Engine::TypeInfo& t) {
    std::string table = t.script.table;
    if (t.script.holding == Engine::ScriptHolding::None)
        if (auto dot = t.fullName.rfind('.'); dot != std::string::npos) table = t.fullName.substr(0, dot);
    return table.empty() ? t.name : table + "." + t.name;
}

Surface SurfaceOf(const Engine::TypeRegistry& types) {
    Surface s;
    for (const Engine::TypeInfo* t : types.Types()) {
        const Engine::ScriptHolding h = HoldingOf(*t);
        if (h == Engine::ScriptHolding::None) continue;
        // Two types with the same script name would share one entry, with the members of both and
        // the info of the later one.
        Surface::Class& c = s.classes[ScriptNameOf(*t)];
        c.info = t;
        for (const auto& m : t->script.members) c.own.insert(m.name);
        // Fields count as own members only for these holdings, and only if they have a value type.
        if (h == Engine::ScriptHolding::EngineRef || h == Engine::ScriptHolding::Shared ||
            h == Engine::ScriptHolding::Value)
            for (const auto& f : t->fields)
                if (f.scriptVisible && f.value) c.own.insert(f.name);
    }
    return s;
}

// The engine's own types (C++ namespace Engine) are the engine's business; the table holds the
// framework's.
bool IsFramework(const Surface::Class& c) {
    int status = 0;
    char* name = abi::__cxa_demangle(c.info->type.name(), nullptr, nullptr, &status);
    // If the name cannot be demangled the class counts as the framework's, so it is reported when
    // it lacks a row instead of being skipped.
    const bool engine = status == 0 && name && std::string(name).rfind("Engine::", 0) == 0;
    // __cxa_demangle allocates the name with malloc and leaves it to the caller to free; free
    // accepts null after a failure.
    std::free(name);
    return !engine;
}

class ScriptSurfaceTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        // Set before the VM starts, so that local times in the results do not depend on the
        // machine's time zone.
        setenv("TZ", "UTC", 1);
        // Vm() dereferences the instance, so nothing below may run if the start failed.
        ASSERT_NE(KesLua::Initialize(), nullptr);
        // Lets the prelude and the rows reach the fixture's data files through a script global.
        Vm().SetGlobal("DATA", Testing::FixtureRoot() + "/Data");
        table = ReadTable();
        surface = SurfaceOf(types);
    }
    Engine::Script::LuaVM& Vm() { return *KesLua::Instance()->vm(); }

    Table table;
    Surface surface;
};

// A class needs at least one row of any kind, and each member it declares needs a row under
// exactly that class name; a row under a derived class does not count.
TEST_F(ScriptSurfaceTest, EveryFrameworkClassAndMemberHasARow) {
    std::set<std::pair<std::string, std::string>> rows;
    for (const Row& r : table.rows) rows.insert({r.cls, r.member});
    std::set<std::string> classesWithRows;
    for (const Row& r : table.rows) classesWithRows.insert(r.cls);
    for (const auto& [name, c] : surface.classes) {
        if (!IsFramework(c)) continue;
        EXPECT_TRUE(classesWithRows.count(name))
            << "no row for the class " << name << " in the script-surface tables";
        for (const std::string& member : c.own)
            EXPECT_TRUE(rows.count({name, member}))
                << "no row for " << name << "." << member << " in the script-surface tables";
    }
}

TEST_F(ScriptSurfaceTest, EveryRowExistsAndAnswersItsCall) {
    // The rows may use globals that the prelude sets, so a failing prelude ends the test here.
    if (!table.prelude.empty()) ASSERT_NO_THROW(Vm().DoString(table.prelude, "=prelude"));
    for (const Row& r : table.rows) {
        SCOPED_TRACE(r.where + ": " + r.cls + " " + r.member);
        // An unknown class ends the whole test, while the other failures let the remaining rows
        // run.
        ASSERT_TRUE(surface.classes.count(r.cls)) << "no script class " << r.cls;
        // The surface comes from the registry alone; this asks the running VM whether the class
        // was really bound.
        EXPECT_TRUE(Vm().GetTable(r.cls).Valid()) << "the VM has no table " << r.cls;
        if (!r.member.empty()) EXPECT_TRUE(surface.Has(r.cls, r.member)) << "no member " << r.member;
        if (r.call.empty()) continue;
        std::string got;
        try {
            // The inner brackets cut the call to one value: a call returning 1, 2 gives "1", and
            // one returning nothing gives "nil". So the call must be an expression, not a
            // statement. The leading "=" makes Lua show the chunk name as written, so error
            // messages point to the table row.
            const auto results =
                Vm().DoString("return tostring((" + r.call + "))", "=" + r.where);
            got = results.empty() ? "" : results[0].ToString();
        } catch (const Engine::Script::ScriptError& e) {
            ADD_FAILURE() << "the call raised: " << e.Message() << "\n" << e.Traceback();
            continue;
        }
        if (r.checked) EXPECT_EQ(got, r.expected) << r.call;
    }
}

}  // namespace
}  // namespace Kestrune
