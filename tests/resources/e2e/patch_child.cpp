// kes_patch_child LOCAL_ROOT SERVER_URL: patches the crash test's tree headless; exit 0 once the
// facade is initialised, 1 on patch errors or time-out, 2 on bad arguments.
#include <cstdio>
#include <exception>

#include "tests/resources/e2e/crash_tree.h"
#include "tests/support/content_builder/patch_runner.h"

int main(int argc, char** argv) {
    using namespace Kestrune::Tests;
    if (argc != 3) {
        std::fprintf(stderr, "usage: kes_patch_child LOCAL_ROOT SERVER_URL\n");
        return 2;
    }
    try {
        PatchRunner runner(E2E::CrashTree(), argv[2], argv[1]);
        const PatchRunResult result = runner.Run(std::chrono::seconds(60));
        return result.initialized ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kes_patch_child: %s\n", e.what());
        return 1;
    }
}
