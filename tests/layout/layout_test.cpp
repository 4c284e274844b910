/*
 * Checks the include rules twice: once on the real source tree under KES_SOURCE_DIR, and once on
 * small made-up trees in the temporary directory. Both go through CheckLayout with the same rule
 * tables, so a planted file is judged just as a real one. In the planted tests the fixture empties
 * a directory, the test writes its CMake and source files there, and Check then reads them back
 * from disk. The files must therefore all be written before Check is called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/layout/layout_check.h"

namespace Kestrune::Layout {
namespace {
namespace fs = std::filesystem;

// The two lists differ in tests/support, which is scanned but not checked. They have the same
// type, so swapping them in a CheckLayout call would still compile.
const std::vector<std::string> kScanned = {"engine", "kestrune", "app", "tools", "tests/support"};
const std::vector<std::string> kChecked = {"engine", "kestrune", "app", "tools"};

// The layers of the project, bottom to top (docs/ARCHITECTURE.md): the engine uses nothing of the
// framework, the framework's core uses only the engine, and only the application and its tools
// use the folder that ties the subsystems together.
const std::vector<LayerRule> kRules = {
    {"engine/", {"engine/"}},
    {"kestrune/core/", {"engine/", "kestrune/core/"}},
};
// The first member is the folder kept back, the second the folders that may include from it. In
// the planted tree app/main.cpp may therefore include z.h, while kestrune/ui/y may not.
const std::vector<ReservedFolder> kReserved = {{"kestrune/integration/", {"app/", "tools/"}}};

std::string Listed(const LayoutReport& report) {
    std::string out;
    for (const std::string& e : report.errors) out += e + "\n";
    return out;
}

TEST(Layout, TheTreeIncludesOnlyDeclaredDependencies) {
    const fs::path root = std::getenv("KES_SOURCE_DIR");
    const LayoutReport report = CheckLayout(root, kScanned, kChecked, kRules, kReserved);
    // The lower bounds catch a scan that found little or nothing, for instance under a wrong root.
    // Such a scan has no errors to report, so the last check alone would pass.
    EXPECT_GT(report.modules, 50u);
    EXPECT_GT(report.includes, 1000u);
    EXPECT_TRUE(report.errors.empty()) << Listed(report);
}

class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process share the path, hence the removal both before and after each test.
        root = fs::temp_directory_path() / ("kes-layout-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and complete before Check reads it.
        std::ofstream(root / path) << text;
    }
    LayoutReport Check() { return CheckLayout(root, kScanned, kChecked, kRules, kReserved); }
    fs::path root;
};

// The modules form the chain a, b, x, y, z, app, each depending on the one before. Three includes
// point up the chain, and each breaks two rules, which makes six errors.
TEST_F(PlantedTree, ReportsEachKindOfWrongInclude) {
    Write("engine/a/CMakeLists.txt", "kes_library(engine_a)\n");
    Write("engine/a/a.h", "#pragma once\n");
    Write("engine/b/CMakeLists.txt", "kes_library(engine_b DEPS engine_a)\n");
    Write("engine/b/b.cpp", "#include \"engine/a/a.h\"\n#include <vector>\n#include \"kestrune/core/x/x.h\"\n");
    // x declares engine_b alone, yet x.h includes engine/a/a.h and no error is expected for it: a
    // dependency of a dependency counts as declared.
    Write("kestrune/core/x/CMakeLists.txt", "kes_library(kes_core_x DEPS engine_b) # engine_a comes through b\n");
    Write("kestrune/core/x/x.h", "#include \"engine/a/a.h\"\n#include \"kestrune/ui/y/y.h\"\n");
    Write("kestrune/ui/y/CMakeLists.txt", "kes_library(kes_ui_y\n  DEPS kes_core_x)\n");
    Write("kestrune/ui/y/y.h", "#include \"kestrune/integration/z/z.h\"\n");
    Write("kestrune/integration/z/CMakeLists.txt", "kes_library(kes_integration_z DEPS kes_ui_y)\n");
    Write("kestrune/integration/z/z.h", "#pragma once\n");
    // The application uses plain CMake commands instead of kes_library, and its links must be
    // understood too. It reaches engine/a through z, y, x and b, so main.cpp adds no error.
    Write("app/CMakeLists.txt", "add_executable(app main.cpp)\ntarget_link_libraries(app PRIVATE kes_integration_z)\n");
    Write("app/main.cpp", "#include \"kestrune/integration/z/z.h\"\n#include \"engine/a/a.h\"\n");

    const LayoutReport report = Check();
    const std::vector<std::string> expected = {
        "engine/b/b.cpp:3: engine/b is in engine/ and may not include kestrune/core/x/x.h",
        "engine/b/b.cpp:3: engine/b includes kestrune/core/x/x.h of module kestrune/core/x, which is not among its "
        "dependencies",
        "kestrune/core/x/x.h:2: kestrune/core/x is in kestrune/core/ and may not include kestrune/ui/y/y.h",
        "kestrune/core/x/x.h:2: kestrune/core/x includes kestrune/ui/y/y.h of module kestrune/ui/y, which is not "
        "among its dependencies",
        "kestrune/ui/y/y.h:1: kestrune/ui/y includes kestrune/integration/z/z.h: only app/, tools/ may include "
        "kestrune/integration/",
        "kestrune/ui/y/y.h:1: kestrune/ui/y includes kestrune/integration/z/z.h of module kestrune/integration/z, "
        "which is not among its dependencies",
    };
    for (const std::string& e : expected)
        EXPECT_NE(std::find(report.errors.begin(), report.errors.end(), e), report.errors.end())
            << "missing: " << e << "\ngot:\n" << Listed(report);
    // The expected texts all differ, so finding each one and then matching the count proves there
    // are no extra errors. The order of the report is left open.
    EXPECT_EQ(report.errors.size(), expected.size()) << Listed(report);
}

TEST_F(PlantedTree, ReportsAModuleCycle) {
    // fmt::fmt names no module of this tree. It must neither be reported nor disturb the search
    // for the cycle.
    Write("kestrune/core/p/CMakeLists.txt", "kes_library(kes_core_p DEPS kes_core_q fmt::fmt)\n");
    Write("kestrune/core/q/CMakeLists.txt", "kes_library(kes_core_q DEPS kes_core_r)\n");
    Write("kestrune/core/r/CMakeLists.txt", "kes_library(kes_core_r DEPS kes_core_p)\n");
    const LayoutReport report = Check();
    // The cycle is reported once, not once for each of the three modules on it. The assertion also
    // guards the index below.
    ASSERT_EQ(report.errors.size(), 1u) << Listed(report);
    EXPECT_EQ(report.errors[0], "cycle: kestrune/core/p -> kestrune/core/q -> kestrune/core/r -> kestrune/core/p");
}

TEST_F(PlantedTree, ReadsDependenciesKeptInIncludedCmakeFiles) {
    Write("engine/a/CMakeLists.txt", "kes_library(engine_a)\n");
    Write("engine/a/a.h", "#pragma once\n");
    // The dependency is visible only after following the include and expanding the variable. If
    // either step failed, x would lack engine_a and x.cpp would be reported.
    Write("kestrune/core/x/CMakeLists.txt",
          "include(${CMAKE_CURRENT_LIST_DIR}/x_deps.cmake)\nkes_library(kes_core_x DEPS ${x_deps})\n");
    Write("kestrune/core/x/x_deps.cmake", "set(x_deps engine_a)\n");
    Write("kestrune/core/x/x.cpp", "#include \"engine/a/a.h\"\n");
    const LayoutReport report = Check();
    EXPECT_TRUE(report.errors.empty()) << Listed(report);
}

}  // namespace
}  // namespace Kestrune::Layout
