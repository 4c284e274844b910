#pragma once
// Runs the start-up sequence headless against a content server: an engine runtime, the resource
// settings loaded from a generated asset (version checker, patcher, the entries of a content tree)
// and a loader that initialises at once. Accepts every download size.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrune/resources/settings/resource_status.h"
#include "tests/support/content_builder/content_tree.h"

namespace Kestrune::Tests {

struct PatchRunResult {
    bool initialized = false;
    std::vector<std::pair<Resource::PatcherStatus, std::string>> errors;
    std::vector<Resource::VersionStatus> versionFailures;
    std::vector<int64_t> downloadSizes;  // every size question, in order
    int frames = 0;
};

class PatchRunner {
public:
    // `serverUrl` serves the tree's root; the local and persistent roots are `localRoot`.
    PatchRunner(const ContentTree& tree, const std::string& serverUrl, const std::filesystem::path& localRoot);
    ~PatchRunner();
    PatchRunner(const PatchRunner&) = delete;
    PatchRunner& operator=(const PatchRunner&) = delete;

    // KesResource::Initialize, then frames until Initialized, an error or a failure, `until`
    // answers true, or `limit`.
    PatchRunResult Run(std::chrono::milliseconds limit = std::chrono::seconds(30),
                       std::function<bool()> until = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Kestrune::Tests
