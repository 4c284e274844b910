/*
 * Checks how LegacyNameTable turns bundles and their asset paths into one flat set of short names.
 * ListOf builds the container, Build reads it, and then Names shows the order of entry while Find
 * leads from a name to its bundle. Bundles go in by key order, each giving its asset names and
 * then its own key, and a name already taken keeps its first owner.
 */
#include "kestrune/resources/loading/legacy/legacy_name_table.h"

#include <gtest/gtest.h>

#include "engine/log/log_capture.h"

namespace Kestrune::Resource {
namespace {

LocalResourceContainer ListOf(const std::vector<std::tuple<std::string, std::vector<std::string>>>& bundles) {
    LocalResourceContainer list("AssetsList.dat", "");
    for (const auto& [key, assets] : bundles)
        list.AddResourceInfo(key, LocalBundleInfo(key, key + ".bundle", "0", 0, &assets));
    return list;
}

TEST(LegacyNameTable, NameOfPathDropsFoldersAndTheLastExtension) {
    // Only a dot after the last slash and past the first character starts an extension: dir.x/Hero
    // gives Hero, and .hidden stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Hero.prefab", "Hero"}, {"a/b/Hero.v2.prefab", "Hero.v2"}, {"Hero", "Hero"},
        {"dir.x/Hero", "Hero"},         {".hidden", ".hidden"},            {"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(LegacyNameTable::NameOfPath(path), name) << path;
}

TEST(LegacyNameTable, AssetNamesThenBundleKeysInKeyOrderFirstWins) {
    Engine::LogCapture log;
    LegacyNameTable table;
    table.Build(ListOf({{"b", {"x/Hero.prefab", "x/Sword.prefab"}},
                        {"a", {"y/Hero.prefab", "y/Shield.prefab"}},
                        {"c", {"z/b.prefab"}}}));
    // Key order a, b, c: b's "Hero" repeats a's, and c's asset "b" repeats bundle b's key.
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"Hero", "Shield", "a", "Sword", "b", "c"}));
    EXPECT_EQ(table.Find("Hero")->Name, "a");
    EXPECT_EQ(table.Find("Sword")->Name, "b");
    EXPECT_EQ(table.Find("b")->Name, "b");
    EXPECT_EQ(table.Find("c")->Name, "c");
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "發現重複資源 !! x/Hero.prefab"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "發現重複資源 !! z/b.prefab"));
    EXPECT_EQ(table.Find("Missing"), nullptr);
}

TEST(LegacyNameTable, BundleKeyAlreadyAnAssetNameKeepsTheAssetAndRebuildStartsOver) {
    LegacyNameTable table;
    table.Build(ListOf({{"a", {"q/b.prefab"}}, {"b", {"r/Other.prefab"}}}));
    // Bundle a has entered the asset name b first, so bundle b's own key finds it taken and the
    // name still leads to a.
    EXPECT_EQ(table.Find("b")->Name, "a");
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"b", "a", "Other"}));
    table.Build(ListOf({{"z", {}}}));
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"z"}));
    EXPECT_EQ(table.Find("b"), nullptr);
}

}  // namespace
}  // namespace Kestrune::Resource
