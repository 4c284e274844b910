#pragma once
// The tree of the crash test, shared by the test and its child process: 200 small files of every
// kind and two large bundles, whose downloads last long enough to be killed halfway.
#include "tests/resources/e2e/e2e_support.h"

namespace Kestrune::Tests::E2E {

inline ContentTree CrashTree() {
    ContentTree tree = MakeTree(120, 40, 40, 40'000);
    for (int i = 0; i < 2; ++i)
        tree.entries[1].files.push_back(
            {"Bundles/large/l" + std::to_string(i) + ".bundle", Bytes(12 << 20, 4000 + i)});
    return tree;
}

}  // namespace Kestrune::Tests::E2E
