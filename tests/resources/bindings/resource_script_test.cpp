/*
 * Drives the resource and pool classes from Lua chunks and compares what each chunk returns, as
 * text, with an expected string. The fixture registers the engine's types with the test's own VM
 * and keeps the globals R, P and got there, so what a callback stores in one chunk can be read by
 * a later one. A load may deliver its result after its chunk has returned, so a test first steps
 * until the result shows up in got, and then runs its table of cases in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "tests/integration/support/application_registration.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::Resource {
namespace {

// KesResource and KesPool as scripts use them, over a catalogued content folder.
class ResourceScriptTest : public KesResourceTest::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        Testing::RegisterApplicationOnce();
        vm.RegisterTypes(Engine::TypeRegistry::Instance());
        // Globals outlive a single chunk, so these three stay visible to the rest of the test. The
        // closing return matters because Run reads the first returned value.
        Run("R = Kestrune.Resource.KesResource P = Kestrune.Resource.Pool.KesPool got = {} return 0");
    }
    void TearDown() override {
        vm.Close();
        CatalogFixture::TearDown();
    }
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    // Evaluates the Lua condition again as the fixture steps. Its value is compared as text with
    // "true", so a condition that yields an object never matches; write it as a comparison, such
    // as got.info ~= nil.
    bool Until(const std::string& condition) {
        return StepUntil([&] { return Run("return tostring(" + condition + ")") == "true"; });
    }

    Engine::Script::LuaVM vm;
};

TEST_F(ResourceScriptTest, LoadsPoolsAndAddresses) {
    // The table given as the last argument comes back to the callback as args, so args[1] is 'x',
    // the final letter of hello21x below.
    Run("R.Load('hello', 'me', function(info, args) got.info = info got.arg = args[1] end, nil, { 'x' }) return 0");
    ASSERT_TRUE(Until("got.info ~= nil"));
    Run("P.Request('Box', function(obj, args) got.obj = obj end, 0) return 0");
    ASSERT_TRUE(Until("got.obj ~= nil"));
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return got.info.Name .. got.info.State .. got.info.Progress .. got.arg", "hello21x"},
        {"return got.obj.name .. tostring(P.IsPoolExist('Box'))", "Boxtrue"},
        {"P.Return('Box', got.obj) return tostring(P.Instance == P.Instance)", "true"},
        {"return tostring(R.Instance.Initialized) .. R.GetTimeout .. type(R.DownloadTimeout)", "false30number"},
        {"return R.GetLocalResourceUrl('Nope', 'a.txt')", "a.txt"},
        {"return tostring(R.Initialized)", "nil"},
        {"R.LocalVersion = '7' local v = R.LocalVersion R.LocalVersion = '' return v", "7"},
        {"R.WritePersistentText('w/t.txt', 'saved') return R.ReadPersistentText('w/t.txt')", "saved"},
        {"R.DeletPersistentFile('w/t.txt') return tostring(R.ReadPersistentFile('w/t.txt'))", "nil"},
        {"return Kestrune.Resource.VersionStatus.CDNListError", "7"},
    };
    // The cases share one VM and depend on their order: the third hands back the box requested
    // above, and a later one deletes the text file that the case before it wrote.
    for (const auto& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
    Run("R.Unload('hello', 'me') return 0");
    // Bad arguments must surface as script errors: no user name, a number for the callback, a
    // plain table for a pooled object, and text for the number.
    for (const char* code : {"R.Load('hello', nil, function() end)", "R.Load('hello', 'me', 5)",
                             "P.Return('Box', {})", "P.Request('Box', function() end, 'slow')"})
        EXPECT_THROW(vm.DoString(code), Engine::Script::ScriptError) << code;
}

TEST_F(ResourceScriptTest, ResourceRecordsLoaderAndTemplatesAsScriptsSeeThem) {
    Run("R.Load('Box', 'me', function(info) got.box = info end) return 0");
    ASSERT_TRUE(Until("got.box ~= nil"));
    // In the record case the first AddUser leaves seen at 0, since the record has no resource yet.
    // Once Resource is set and State is Loaded, adding the second user runs its callback at once,
    // which gives 10:2:true:1: ten from that callback alone, two users, 'u' still present,
    // progress 1.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        // A loaded template reaches scripts as a template, and Instantiate copies its root.
        {"return tostring(got.box.Resource) ~= nil and got.box.Resource.root.name", "Box"},
        {"local copy = Engine.Object.Instantiate(got.box.Resource) return copy.name .. tostring(copy.activeSelf)",
         "Box(Clone)true"},
        // A record made by a script: its state, resource and users.
        {R"(local S = Kestrune.Resource.ResourceState
            local info = Kestrune.Resource.ResourceInfo.New('mine')
            local parts = { info.Name, info.State, info.Progress }
            local seen = 0
            info:AddUser('u', Kestrune.Resource.ResourceHandleInfo.New(function(r) seen = seen + 1 end))
            parts[#parts + 1] = seen
            info.Resource = got.box.Resource
            info.State = S.Loaded
            info:AddUser('v', Kestrune.Resource.ResourceHandleInfo.New(function(r, args) seen = seen + 10 end))
            local users = 0 for k, h in pairs(info.Users) do users = users + 1 end
            parts[#parts + 1] = seen .. ":" .. users .. ":" .. tostring(info.Users.u ~= nil) .. ":" .. info.Progress
            info:RemoveUser('u')
            parts[#parts + 1] = tostring(info.Users.u)
            info.Resource = nil
            parts[#parts + 1] = tostring(info.Resource)
            return table.concat(parts, ","))",
         "mine,0,0,0,10:2:true:1,nil,nil"},
        // The configured loader: its names, loads and unloads.
        {R"(local l = R.Instance.Loader
            local names = {} for _, n in ipairs(l:GetAssetKeyEnumerator()) do names[n] = true end
            local again
            local info = l:Load('Box', 'loader user', function(i) again = i end)
            l:Unload('Box', 'loader user')
            return tostring(names.Box) .. tostring(names.hello) .. tostring(again == got.box) .. tostring(info == got.box))",
         "truetruetruetrue"},
        // Pools made by scripts, from a name or from a loaded template.
        {R"(local pool = P.CreatePool('Ball', nil, 0)
            local same = P.CreatePool('Ball', nil, 5)
            local fromTemplate = P.CreatePool('BoxCopies', got.box.Resource, 0)
            local copy
            fromTemplate:Request(function(obj) copy = obj end)
            return tostring(pool == same) .. tostring(P.IsPoolExist('BoxCopies')) .. copy.name .. tostring(copy.activeSelf))",
         "truetrueBoxfalse"},
    };
    // In the pool case the second CreatePool for 'Ball' returns the existing pool although its
    // last argument differs. The copy from the template pool keeps the plain name Box, without the
    // (Clone) that Instantiate appends, and is inactive.
    for (const auto& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
    // A user needs a handle, and State takes the enum's number: the text 'Loaded' is not
    // converted.
    EXPECT_THROW(vm.DoString("got.box:AddUser('x', nil)"), Engine::Script::ScriptError);
    EXPECT_THROW(vm.DoString("got.box.State = 'Loaded'"), Engine::Script::ScriptError);
}

}  // namespace
}  // namespace Kestrune::Resource
