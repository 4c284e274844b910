// Patching 1,000 files (200 MB) from nginx on loopback, beside curl fetching the same URLs with
// --parallel --parallel-max 50. Reports throughput and CPU seconds per 100 MB (this process for
// the patch, the curl child for curl). Each run writes into a directory of its own; the runs'
// outputs are deleted with the fixture. Deleting them between runs would bill the next run's file
// creations for them: ext4 without a journal skips, one inode-table lookup each, every inode of
// the group freed within the last minute when it allocates one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log/debug.h"
#include "tests/support/content_builder/patch_runner.h"
#include "tests/support/nginx/nginx_server.h"

namespace {
namespace fs = std::filesystem;
using namespace Kestrune::Tests;

constexpr int kFiles = 1000;
constexpr size_t kFileSize = 200 * 1000;
constexpr double kTotal = double(kFiles) * kFileSize;

struct Fixture {
    fs::path work = fs::temp_directory_path() / ("kes-patch-bench-" + std::to_string(::getpid()));
    ContentTree tree;
    std::unique_ptr<NginxServer> nginx;
    int runs = 0;
    Fixture() {
        std::mt19937_64 random(7);
        ContentEntry entry;
        entry.name = "Bundles";
        entry.kind = EntryKind::Assets;
        for (int i = 0; i < kFiles; ++i) {
            std::vector<uint8_t> bytes(kFileSize);
            for (size_t b = 0; b < kFileSize; b += 8) {
                const uint64_t v = random();
                std::memcpy(bytes.data() + b, &v, 8);
            }
            entry.files.push_back({"Bundles/d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".bin", std::move(bytes)});
        }
        tree.entries.push_back(std::move(entry));
        tree.defaultConnectionLimit = 50;
        BuildContentTree(tree, work / "server");
        nginx = NginxServer::Start(work / "server");
    }
    ~Fixture() {
        nginx.reset();
        fs::remove_all(work);
    }
};

// A fresh output directory under the fixture's for each run.
fs::path NextRun(Fixture& f, const char* kind) {
    return f.work / "runs" / (kind + std::to_string(++f.runs));
}

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Patch(benchmark::State& state) {
    Fixture& f = Shared();
    double cpu = 0;
    for (auto _ : state) {
        const fs::path local = NextRun(f, "patch") / "local";
        const double before = CpuSeconds(RUSAGE_SELF);
        PatchRunner runner(f.tree, f.nginx->Url("/"), local);
        if (!runner.Run(std::chrono::seconds(120)).initialized) {
            state.SkipWithError("patch failed");
            break;  // a skipped benchmark's loop must not go on
        }
        cpu += CpuSeconds(RUSAGE_SELF) - before;
    }
    state.SetBytesProcessed(static_cast<int64_t>(kTotal) * state.iterations());
    state.counters["cpu_s_per_100MB"] = cpu / state.iterations() / (kTotal / 1e8);
}

void BM_CurlParallel(benchmark::State& state) {
    Fixture& f = Shared();
    const fs::path config = f.work / "curl.cfg";
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const fs::path output = NextRun(f, "curl");
            std::ofstream out(config);
            for (const auto& file : f.tree.entries[0].files)
                out << "url = \"" << f.nginx->Url("/1/Bundles/" + file.path) << "\"\noutput = \""
                    << (output / file.path).string() << "\"\n";
        }
        state.ResumeTiming();
        const double before = CpuSeconds(RUSAGE_CHILDREN);
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("curl", "curl", "-sS", "--create-dirs", "--parallel", "--parallel-max", "50", "-K", config.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        cpu += CpuSeconds(RUSAGE_CHILDREN) - before;
    }
    state.SetBytesProcessed(static_cast<int64_t>(kTotal) * state.iterations());
    state.counters["cpu_s_per_100MB"] = cpu / state.iterations() / (kTotal / 1e8);
}

BENCHMARK(BM_CurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Patch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
