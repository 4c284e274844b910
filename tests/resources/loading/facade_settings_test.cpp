/*
 * Checks the settings and the static facade: variable expansion, file names derived from entry
 * names, remote and local addresses, and persistent text files. Tests first set the ResourcePaths
 * statics or the loaded settings and then call a getter, because results are worked out from the
 * values current at the call. Order inside a test therefore matters, as later lines build on
 * earlier settings.
 */
#include <gtest/gtest.h>

#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::Resource {
namespace {

class FacadeSettingsTest : public KesResourceTest::CatalogFixture {};

TEST_F(FacadeSettingsTest, ExpansionTable) {
    ResourcePaths::LocalVersion = "7";
    ResourcePaths::PlatformName = "Linux";
    // Variable names match in either case and unknown ones expand to nothing, while "{}" and
    // "{a-b}" are no variables and stay as text. Braces made by {lb} and {rb} are not expanded
    // again, which leaves a literal "{platform}".
    const std::pair<const char*, const char*> cases[] = {
        {"ResourceVersion_{platform}.dat", "ResourceVersion_Linux.dat"},
        {"{AppVersion}/{resourceversion}", "1.2.3/7"},
        {"{lb}platform{rb}", "{platform}"},
        {"{unknown}x{}y{a-b}", "x{}y{a-b}"},
        {"{buildconfig}", "Default"},
    };
    for (const auto& [source, expected] : cases) EXPECT_EQ(ResourceSettings::ReplaceVariables(source), expected) << source;
    EXPECT_THROW(ResourceSettings::ReplaceVariables("{buildplatform}"), NotSupportedError);
    ResourcePaths::IsPlaying = false;
    // The same variable expanded to "7" above; it is refused once IsPlaying is false.
    EXPECT_THROW(ResourceSettings::ReplaceVariables("{resourceversion}"), NotSupportedError);
    ResourcePaths::IsPlaying = true;
}

TEST_F(FacadeSettingsTest, CachedExpansionFollowsTheValues) {
    auto& entry = ResourceSettings::Loaded()->GetPatchSettings().at(0);
    // Sets the raw template once and reads it under two versions. A cache that looked only at the
    // template would answer "Binary/" both times.
    entry._outputRoot = "{name}/{resourceversion}";
    ResourcePaths::LocalVersion = "";
    EXPECT_EQ(entry.OutputRoot(), "Binary/");
    ResourcePaths::LocalVersion = "9";
    EXPECT_EQ(entry.OutputRoot(), "Binary/9");
}

TEST_F(FacadeSettingsTest, EntryNamesAndBoundedSetters) {
    PatchSettings p;
    // The "List" ending is added only where it is absent, so "Lua" and "LuaList" share one file
    // name.
    const std::pair<const char*, const char*> names[] = {{"Lua", "LuaList.dat"}, {"LuaList", "LuaList.dat"}, {"", "List.dat"}};
    for (const auto& [name, file] : names) {
        p._name = name;
        EXPECT_EQ(p.ListFile(), file);
    }
    p._checkList = "   ";
    EXPECT_FALSE(p.CheckList());
    p._checkList = "Assets";
    EXPECT_EQ(p.CheckList(), "AssetsList.dat");
    ResourceSettings& s = *ResourceSettings::Loaded();
    // Values below the limit are raised to it: 0 becomes 1 queued request and -3 becomes 0
    // retries.
    s.SetMaxQueuedHttpRequest(0);
    s.SetGetTimeoutRetry(-3);
    EXPECT_EQ(s.MaxQueuedHttpRequest(), 1);
    EXPECT_EQ(s.GetTimeoutRetry(), 0);
}

TEST_F(FacadeSettingsTest, RemoteUrlsAndDeliveryNetworkChoice) {
    ResourcePaths::LocalVersion = "7";
    ResourcePaths::PlatformName = "Linux";
    const std::string a = KesResource::GetRemoteUrl("a\\b.dat", true, true);
    // The part after '?' is a number that is checked on its own, so only the text before it is
    // compared.
    EXPECT_EQ(a.substr(0, a.find('?')), "http://cdn.test/root/7/Linux/a/b.dat");
    // A decimal comma would make std::stod stop early without an error, so it is ruled out before
    // the conversion.
    EXPECT_EQ(a.substr(a.find('?') + 1).find(','), std::string::npos);
    EXPECT_GT(std::stod(a.substr(a.find('?') + 1)), 40000.0);
    EXPECT_EQ(KesResource::GetRemoteOriginalUrl("x", false).substr(0, 22), "http://cdn.test/root/x");
    ResourceSettings& s = *ResourceSettings::Loaded();
    s.SetRemoteUrl("http://h\\");
    // The root already ends in a separator, here a backslash, so no slash is added.
    EXPECT_EQ(KesResource::GetRemoteUrl("f", false, false).substr(0, 11), "http://h\\f?");
    s.SetUseCDN(true);
    // With the switch on but no network chosen here, the call throws and does not fall back to the
    // remote address.
    EXPECT_THROW(KesResource::GetRemoteUrl("f", false, false), std::logic_error);
    s.SetCDNList({{"one", "http://one/"}, {"two", "http://two/"}});
    s.SetCDN("two", false);
    // An unknown name leaves the earlier choice, "two", in place.
    s.SetCDN("nope", false);
    EXPECT_EQ(s.CDNName(), "two");
    EXPECT_EQ(KesResource::GetRemoteUrl("f", false, false).substr(0, 13), "http://two/f?");
    s.SetUseCDN(false);
    ResourcePaths::LocalURL = "/root";
    EXPECT_EQ(KesResource::GetLocalResourceUrl("Binary", "n.bin"), "/root/bin/Binary/n.bin");
    EXPECT_EQ(KesResource::GetLocalResourceUrl("None", "n.bin"), "n.bin");
}

TEST_F(FacadeSettingsTest, TextFilesCarryAByteOrderMark) {
    ResourcePaths::PersistentDataPath = folder.string();
    KesResource::WritePersistentText("d/CDN.txt", "one");
    EXPECT_EQ(KesResourceTest::ReadText(folder / "d/CDN.txt"), "\xEF\xBB\xBFone");
    EXPECT_EQ(KesResource::ReadPersistentText("d/CDN.txt"), "one");
    // Writing empty text leaves the file as it was, so a file cannot be cleared this way.
    KesResource::WritePersistentText("d/CDN.txt", "");
    EXPECT_EQ(KesResource::ReadPersistentText("d/CDN.txt"), "one");
    EXPECT_EQ(KesResource::ReadPersistentText("missing.txt"), "");
    EXPECT_THROW(KesResource::GetLocation(static_cast<IOLocationType>(5), "x"), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune::Resource
