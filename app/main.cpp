// The kestrune executable: installs what start-up needs, loads the first scene of the built-in
// catalog (the intro scene, which goes on to the main scene) and runs the frame loop.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kestrune/integration/registration/application_types.h"
#include "app/command_line.h"
#include "app/frame_capture.h"
#include "app/lifecycle_log.h"
#include "engine/async/main_thread_executor.h"
#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/startup/register_types.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"

namespace {

using namespace Kestrune::App;
namespace fs = std::filesystem;

// Hands the code back so that a caller can report and return in one statement.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "kestrune: %s\n", message.c_str());
    return code;
}

// The order of Entries() decides which scene comes first; null when there is none.
const Engine::CatalogEntry* FirstScene(const Engine::AssetCatalog& catalog) {
    for (const auto& entry : catalog.Entries())
        if (entry.kind == "scene") return &entry;
    return nullptr;
}

// A folder given on the command line, rooted at the working directory: the resource facade and
// the script host take rooted paths only.
std::string Rooted(const std::string& dir) {
    // Empty stays empty, since it stands for the platform default and must not become the working
    // directory. In /work, "data/../content" becomes "/work/content".
    return dir.empty() ? dir : fs::absolute(fs::path(dir)).lexically_normal().string();
}

int RunClient(CommandLine line) {
    line.contentDir = Rooted(line.contentDir);
    line.persistentDir = Rooted(line.persistentDir);
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as not found instead of
    // throwing, so it ends in exit code 3 and not 4.
    if (!fs::is_directory(line.contentDir, ec))
        return Fail(kExitContentNotFound, fmt::format("content folder not found: {}", line.contentDir));

    Engine::RuntimeOptions options;
    // 0.0 means that no interval was given; it cannot clash with a user's value, because the
    // parser rejects zero.
    options.fixedFrameInterval = line.fixedDt.value_or(0.0);
    options.targetFrameRate = 30;
    options.productName = "kestrune";
    options.persistentDataPath = line.persistentDir;
    options.dataPath = line.contentDir;
    Engine::Runtime runtime(options);
    Kestrune::RegisterApplicationTypes(Engine::TypeRegistry::Instance(), Engine::AssetLoaderRegistry::Instance());
    LifecycleLog::RegisterType(Engine::TypeRegistry::Instance());

    Engine::AssetCatalog catalog(runtime.scenes(), Engine::MainThread(), Engine::Workers());
    try {
        catalog.AddFolder(line.contentDir);
    } catch (const Engine::ContentError& error) {
        return Fail(kExitContentNotFound, error.what());
    }
    Kestrune::Resource::AddressableCatalog::Set(&catalog);
    // Clears the global catalog pointer on every way out, early returns and exceptions included.
    // Declared after the catalog, it is destroyed first, so the pointer never outlives its target.
    struct CatalogReset {
        ~CatalogReset() { Kestrune::Resource::AddressableCatalog::Set(nullptr); }
    } catalogReset;
    Kestrune::InstallStartupProviders();
    const Engine::CatalogEntry* first = FirstScene(catalog);
    if (!first) return Fail(kExitContentNotFound, fmt::format("no scene in content folder {}", line.contentDir));

    // Declared after the runtime, so its pipeline is uninstalled while the runtime still exists.
    FrameCapture capture(runtime, line.framePng);
    auto load = catalog.LoadSceneAsync(first->address);
    long frames = 0;
    // -1 means no limit, as the parser lets no negative count through. With "--frames 0" the loop
    // body never runs.
    const long limit = line.frames.value_or(-1);
    while (runtime.running() && (limit < 0 || frames < limit)) {
        runtime.Step();
        ++frames;
        // The load is polled after each step, so a failure ends the run on the frame that shows
        // it. Once it is done the handle is dropped and the check costs nothing more.
        if (load && load->IsDone()) {
            if (load->Status() == Engine::AsyncStatus::Failed)
                return Fail(kExitFatal, fmt::format("cannot load scene {}: {}", first->address, load->Error()));
            load.reset();
        }
    }
    capture.WriteFinalFrame();
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "kestrune: %s\n%s", error.what(), Usage().c_str());
        return kExitBadArguments;
    }
    // Tested after the whole parse, so a bad argument beside --help still gives exit code 2.
    if (line.help) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    try {
        return RunClient(line);
    } catch (const std::exception& error) {
        return Fail(kExitFatal, fmt::format("fatal error: {}", error.what()));
    }
}
