#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/script/bind.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/resources/bindings/resource_bindings.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::Resource {
namespace {

// KesResource and KesPool as scripts use them, over a catalogued content folder.
class ResourceScriptTest : public KesResourceTest::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        auto& types = Engine::TypeRegistry::Instance();
        RegisterResourcesScriptBindings(types);
        RegisterResourcesScriptBindings(types);
        if (types.Get<Engine::GameObject>().script.holding == Engine::ScriptHolding::None)
            Engine::Script::Bind<Engine::GameObject>(types).Property("name", [](Engine::GameObject& g) { return g.name(); });
        vm.RegisterTypes(types);
        Run("R = Kestrune.Resource.KesResource P = Kestrune.Resource.Pool.KesPool got = {} return 0");
    }
    void TearDown() override {
        vm.Close();
        CatalogFixture::TearDown();
    }
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    bool Until(const std::string& condition) {
        return StepUntil([&] { return Run("return tostring(" + condition + ")") == "true"; });
    }

    Engine::Script::LuaVM vm;
};

TEST_F(ResourceScriptTest, LoadsPoolsAndAddresses) {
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
    for (const auto& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
    Run("R.Unload('hello', 'me') return 0");
    for (const char* code : {"R.Load('hello', nil, function() end)", "R.Load('hello', 'me', 5)",
                             "P.Return('Box', {})", "P.Request('Box', function() end, 'slow')"})
        EXPECT_THROW(vm.DoString(code), Engine::Script::ScriptError) << code;
}

}  // namespace
}  // namespace Kestrune::Resource
