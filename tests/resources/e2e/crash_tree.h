#pragma once
// The 200-file tree of the crash test, shared by the test and its child process.
#include "tests/resources/e2e/e2e_support.h"

namespace Kestrune::Tests::E2E {

inline ContentTree CrashTree() { return MakeTree(120, 40, 40, 40'000); }

}  // namespace Kestrune::Tests::E2E
