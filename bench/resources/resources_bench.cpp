#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/settings/resource_paths.h"

namespace {
using namespace Kestrune::Resource;

LocalResourceContainer MakeList() {
    LocalResourceContainer list("AssetsList.dat", "");
    for (int i = 0; i < 10000; ++i) {
        const std::string key = "bundle/" + std::to_string(i);
        list.AddResourceInfo(key, LocalBundleInfo(BundleInfo(key, key + ".bundle", std::to_string(i * 7919u), i), i % 2));
    }
    return list;
}

void BM_WriteLocalList10k(benchmark::State& state) {
    const auto list = MakeList();
    std::string out;
    for (auto _ : state) {
        out.clear();
        WriteLocalResourceContainer(list, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteLocalList10k);

void BM_Baseline_OrderedJsonDump10k(benchmark::State& state) {
    const auto list = MakeList();
    for (auto _ : state) {
        nlohmann::ordered_json j;
        j["Name"] = list.Name;
        j["Version"] = list.Version;
        for (const auto& [key, r] : list.ResourceInfos)
            j["ResourceInfos"][key] = {{"Name", r.Name}, {"Path", r.Path}, {"Hash", r.Hash}, {"Size", r.Size},
                                       {"Assets", r.Assets}, {"Dependencies", r.Dependencies}, {"Completed", r.Completed}};
        std::string out = j.dump(2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Baseline_OrderedJsonDump10k);

void BM_AddressableLoaderUpdate10kHeld(benchmark::State& state) {
    ResourcePaths::IsPlaying = false;  // records stay held (New) without a catalog
    AddressableLoader loader;
    for (int i = 0; i < 10000; ++i) loader.Load("a" + std::to_string(i), "user", nullptr, nullptr, {});
    for (auto _ : state) loader.Update();
}
BENCHMARK(BM_AddressableLoaderUpdate10kHeld);

void BM_Baseline_WalkVector10k(benchmark::State& state) {
    std::vector<std::shared_ptr<ResourceInfo>> records;
    for (int i = 0; i < 10000; ++i) records.push_back(std::make_shared<ResourceInfo>("a" + std::to_string(i)));
    for (auto _ : state) {
        size_t n = 0;
        for (const auto& r : records) n += r->State == ResourceState::Loaded && r->Users.empty();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Baseline_WalkVector10k);

}  // namespace
