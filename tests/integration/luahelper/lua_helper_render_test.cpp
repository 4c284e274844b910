/*
 * Tests the mesh, material, tween and bloom helpers of LuaHelper, first by direct C++ calls and
 * then through Lua chunks, where argument checks and object ownership come into play. The fixtures
 * build on each other: the tween one holds a runtime whose frames move the tweens, and the script
 * one adds a type registry, loaders and a Lua VM. Script tests hand values from chunk to chunk in
 * Lua globals such as m, mats and t, so the order of the chunks matters. Expected errors are
 * matched by a fragment of their message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/tween/register_types.h"
#include "engine/tween/tween_runner.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/registration/application_types.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"

namespace Kestrune {
namespace {
using Engine::Material;

// Shader, pass count and _Cutoff are the same for each material, so a test can check that a copy
// carries them over while the name tells the materials apart. The caller owns the result; the
// tests pass on raw pointers to it.
std::unique_ptr<Material> NamedMaterial(const std::string& name) {
    auto m = std::make_unique<Material>("Kes/Character", 2);
    m->SetName(name);
    m->SetFloat("_Cutoff", 0.5f);
    return m;
}

TEST(LuaHelperRenderTest, GenerateMapMeshMakesQuadsAtTheOrigin) {
    // Quadrangle k uses the four vertices from 4k on, in the triangles (4k, 4k+1, 4k+2) and (4k,
    // 4k+2, 4k+3). For k = 1 that gives 4, 5, 6 and 4, 6, 7.
    const struct {
        int quads;
        std::vector<int> triangles;
    } cases[] = {{0, {}}, {1, {0, 1, 2, 0, 2, 3}}, {2, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quads);
        std::unique_ptr<Engine::Mesh> mesh = LuaHelper::GenerateMapMesh(c.quads);
        EXPECT_EQ(mesh->vertexCount(), 4 * c.quads);
        EXPECT_EQ(mesh->uv().size(), static_cast<size_t>(4 * c.quads));
        for (const auto& v : mesh->vertices()) EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
        for (const auto& uv : mesh->uv()) EXPECT_TRUE(uv.x == 0 && uv.y == 0);
        EXPECT_EQ(mesh->triangles(), c.triangles);
    }
    // With a 32-bit int the second value is 536870912; four vertices for each would make
    // 2147483648, one more than an int can hold.
    for (int bad : {-1, std::numeric_limits<int>::max() / 4 + 1})
        EXPECT_THROW(LuaHelper::GenerateMapMesh(bad), std::invalid_argument) << bad;
}

TEST(LuaHelperRenderTest, InstanceSpecialShareMaterialsCopiesAllButTheSharedOnes) {
    auto body = NamedMaterial("Body"), hair = NamedMaterial("Hair"), eye = NamedMaterial("Eye"),
         skin = NamedMaterial("Skin(Clone)");
    // Only elements 1 and 5 are copied. The null stays null, Eye is in the list of shared names,
    // and Skin already ends in (Clone). Body at element 5 is copied although element 0 shares the
    // same material, because "Body-not" is not an exact match.
    auto made = LuaHelper::InstanceSpecialShareMaterials({body.get(), hair.get(), nullptr, eye.get(), skin.get(), body.get()},
                                                         {"Eye", "Body-not"});
    ASSERT_EQ(made.materials.size(), 6u);
    EXPECT_EQ(made.materials[0], body.get());  // element 0 always shared, whatever its name
    EXPECT_EQ(made.materials[2], nullptr);
    EXPECT_EQ(made.materials[3], eye.get());
    EXPECT_EQ(made.materials[4], skin.get());
    // The copies are owned here, in the order of their elements, while the materials list holds
    // plain pointers to them.
    ASSERT_EQ(made.copies.size(), 2u);
    const struct {
        size_t index;
        const char* name;
    } copies[] = {{1, "Hair(Clone)"}, {5, "Body(Clone)"}};
    for (size_t k = 0; k < 2; ++k) {
        Material* copy = made.materials[copies[k].index];
        EXPECT_EQ(copy, made.copies[k].get());
        EXPECT_EQ(copy->name(), copies[k].name);
        EXPECT_EQ(copy->shaderName(), "Kes/Character");
        EXPECT_EQ(copy->passCount(), 2);
        EXPECT_EQ(copy->GetFloat("_Cutoff"), 0.5f);
    }
    EXPECT_EQ(hair->name(), "Hair");

    auto single = LuaHelper::InstanceSpecialShareMaterials({hair.get()}, {});
    EXPECT_EQ(single.materials, std::vector<Material*>{hair.get()});
    EXPECT_TRUE(single.copies.empty());
    EXPECT_TRUE(LuaHelper::InstanceSpecialShareMaterials({}, {}).materials.empty());
}

class LuaHelperTweenTest : public ::testing::Test {
protected:
    // This goes to the process-wide registry before each test, so registering the same types again
    // has to be harmless.
    void SetUp() override { Engine::RegisterTweenTypes(Engine::TypeRegistry::Instance()); }
    Engine::Runtime runtime;  // 60 frames a second
    float value = 0;
};

TEST_F(LuaHelperTweenTest, ChangeValuesForceFloatRetargetsARunningTween) {
    // The getter and setter capture the fixture, so the tween must not run after the fixture is
    // gone.
    auto tween = Engine::Tweens::To([this] { return value; }, [this](float v) { value = v; }, 10, 1);
    // With a linear ease the value follows the share of time: 30 frames are 0.5 s, so 10 * 0.5 =
    // 5.
    tween->SetEase(Engine::Ease::Linear);
    runtime.RunFrames(30);
    EXPECT_NEAR(value, 5, 1e-3);
    // The time already run is kept: 0.5 s before and 0.5 s after make 1 s of 2, hence 100 + 100 *
    // 0.5 = 150. Starting again from zero would give 125.
    LuaHelper::ChangeValuesForceFloat(tween.get(), 100, 200, 2);
    runtime.RunFrames(30);  // 1 s of the new 2 s
    EXPECT_NEAR(value, 150, 1e-2);
    EXPECT_FLOAT_EQ(tween->Duration(), 2);

    auto points = Engine::Tweens::To([] { return Engine::Vector3(); }, [](Engine::Vector3) {}, Engine::Vector3(1, 1, 1), 1);
    EXPECT_THROW(LuaHelper::ChangeValuesForceFloat(nullptr, 0, 1, 1), std::invalid_argument);
    EXPECT_THROW(LuaHelper::ChangeValuesForceFloat(points.get(), 0, 1, 1), std::invalid_argument);
    // NaN compares false with everything, so a check written only as "duration < 0" would let it
    // through.
    for (float bad : {-1.0f, std::nanf("")})
        EXPECT_THROW(LuaHelper::ChangeValuesForceFloat(tween.get(), 0, 1, bad), std::invalid_argument) << bad;
}

class LuaHelperRenderScriptTest : public LuaHelperTweenTest {
protected:
    void SetUp() override {
        LuaHelperTweenTest::SetUp();
        RegisterApplicationTypes(types, loaders);
        vm.RegisterTypes(types);
    }

    // The chunk must return a value. A Lua error comes back as text with a prefix, so results and
    // errors can be compared the same way.
    std::string Run(const std::string& code) {
        try {
            return vm.DoString(code).at(0).ToString();
        } catch (const Engine::Script::ScriptError& e) {
            return "error: " + e.Message();
        }
    }
    void ExpectErrors(std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (const auto& [code, message] : cases) {
            std::string got = Run(code);
            EXPECT_NE(got.find(message), std::string::npos) << code << "\n-> " << got;
        }
    }
    // The engine object a chunk returns.
    template <class T>
    Engine::Ref<T> Returned(const std::string& code) {
        lua_State* L = vm.State();
        vm.DoString(code).at(0).Push(L);
        // The Ref is taken while the value is still on the stack. It tests false once the engine
        // object is destroyed, which the lifetime test relies on.
        Engine::Ref<T> object(Engine::Script::Get<T*>(L, -1));
        lua_pop(L, 1);
        return object;
    }

    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    // Declared last and so destroyed first, before the registries and the runtime of the base
    // class.
    Engine::Script::LuaVM vm;
};

TEST_F(LuaHelperRenderScriptTest, GenerateMapMeshFromScripts) {
    // The final 800 is three values joined: 8 UVs, then a zero y and a zero z. Lua counts from 1,
    // so [8] is the last vertex.
    EXPECT_EQ(Run("m = LuaHelper.GenerateMapMesh(2) "
                  "return m.vertexCount .. '|' .. table.concat(m.triangles, ',') .. '|' .. #m.uv .. m.uv[8].y .. m.vertices[8].z"),
              "8|0,1,2,0,2,3,4,5,6,4,6,7|800");
    EXPECT_EQ(Run("local e = LuaHelper.GenerateMapMesh(0) return e.vertexCount + #e.triangles + #e.vertices"), "0");
    EXPECT_EQ(Run("local v = m.vertices v[8] = Vector3.New(1, 2, 3) m.vertices = v return m.vertices[8].y"), "2");
    // Triangle indices still count from 0 in scripts, so 7 is the highest for 8 vertices.
    ExpectErrors({
        {"m.triangles = {0, 1, 8}", "Mesh.triangles: index 8 is outside the 8 vertices"},
        {"m.vertexCount = 3", "read-only"},
        {"LuaHelper.GenerateMapMesh(-1)", "GenerateMapMesh: -1 is not a quadrangle count"},
        {"LuaHelper.GenerateMapMesh('many')", "bad argument #1 to 'LuaHelper.GenerateMapMesh' (number expected, got string)"},
    });
    // The refused assignment above left the 12 indices in place.
    EXPECT_EQ(Run("return #m.triangles"), "12");
}

TEST_F(LuaHelperRenderScriptTest, InstanceSpecialShareMaterialsFromScripts) {
    auto body = NamedMaterial("Body"), hair = NamedMaterial("Hair"), eye = NamedMaterial("Eye"),
         skin = NamedMaterial("Skin(Clone)"), gone = NamedMaterial("Gone");
    // The material Gone must be alive while the global is set; freeing it afterwards leaves a dead
    // object at entry 3.
    vm.SetGlobal("mats", std::vector<Material*>{body.get(), hair.get(), gone.get(), eye.get(), skin.get()});
    gone.reset();  // an empty entry
    EXPECT_EQ(Run("r = LuaHelper.InstanceSpecialShareMaterials(mats, {'Eye'}) "
                  "return tostring(r[1] == mats[1]) .. tostring(r[2] == mats[2]) .. r[2].name .. tostring(r[3]) "
                  ".. tostring(r[4] == mats[4]) .. tostring(r[5] == mats[5]) .. #r"),
              "truefalseHair(Clone)niltruetrue5");
    // The list of shared names may be left out.
    EXPECT_EQ(Run("local one = LuaHelper.InstanceSpecialShareMaterials({mats[2]}) return tostring(one[1] == mats[2]) .. #one"),
              "true1");
    ExpectErrors({
        {"LuaHelper.InstanceSpecialShareMaterials('Body', {})",
         "bad argument #1 to 'LuaHelper.InstanceSpecialShareMaterials' (table expected, got string)"},
        {"LuaHelper.InstanceSpecialShareMaterials({mats[1], 2}, {})", "(element 2: Engine.Material expected, got number)"},
        {"LuaHelper.InstanceSpecialShareMaterials(mats, {{}})", "bad argument #2 to 'LuaHelper.InstanceSpecialShareMaterials' (element 1: string expected, got table)"},
    });
}

TEST_F(LuaHelperRenderScriptTest, ObjectsMadeForScriptsLiveUntilDestroyed) {
    auto hair = NamedMaterial("Hair");
    vm.SetGlobal("mats", std::vector<Material*>{nullptr, hair.get()});
    // The leading null takes the place that is always shared, so Hair comes second and is copied.
    Engine::Ref<Material> copy = Returned<Material>("copy = LuaHelper.InstanceSpecialShareMaterials(mats, {})[2] return copy");
    Engine::Ref<Engine::Mesh> mesh = Returned<Engine::Mesh>("mesh = LuaHelper.GenerateMapMesh(1) return mesh");
    ASSERT_TRUE(copy && mesh);
    EXPECT_NE(copy.Get(), hair.get());
    vm.DoString("copy = nil mesh = nil");
    vm.FullGC();  // no script handle left: the engine still owns them
    EXPECT_TRUE(copy && mesh);
    // Destroy waits for the next frame: copy, mesh and this second mesh count as 3 until a frame
    // runs, then 2 remain. DestroyImmediate below takes effect at once.
    vm.DoString("Engine.Object.Destroy(LuaHelper.GenerateMapMesh(1))");
    EXPECT_EQ(runtime.lifecycle().adoptedCount(), 3u);
    runtime.RunFrames(1);
    EXPECT_EQ(runtime.lifecycle().adoptedCount(), 2u);
    vm.SetGlobal("made", copy.Get());
    vm.DoString("Engine.Object.DestroyImmediate(made)");
    EXPECT_FALSE(copy);
    EXPECT_TRUE(mesh);
    // Hair belongs to a unique_ptr of this test and not to the engine, so scripts may not destroy
    // it.
    vm.SetGlobal("shared", hair.get());
    ExpectErrors({{"Engine.Object.Destroy(shared)", "objects made at run time"}});
    EXPECT_EQ(hair->name(), "Hair");
}

TEST_F(LuaHelperRenderScriptTest, ChangeValuesForceFloatAndBloomFromScripts) {
    EXPECT_EQ(Run("v = 0 t = Engine.Tween.To(function() return v end, function(x) v = x end, 10, 1) "
                  "LuaHelper.ChangeValuesForceFloat(t, 100, 200, 2) return t.duration"),
              "2");
    runtime.RunFrames(1);
    // Kill(true) completes the tween, so v lands on the new end value 200 and not on the first
    // one, 10.
    EXPECT_EQ(Run("t:Kill(true) return v"), "200");
    // A nil tween gets past the argument check and is refused by the helper itself, while a number
    // is stopped by the check.
    ExpectErrors({
        {"LuaHelper.ChangeValuesForceFloat(nil, 0, 1, 1)", "ChangeValuesForceFloat: the tween is nil"},
        {"LuaHelper.ChangeValuesForceFloat(5, 0, 1, 1)", "bad argument #1 to 'LuaHelper.ChangeValuesForceFloat' (Engine.Tween expected, got number)"},
        {"LuaHelper.ChangeValuesForceFloat(Engine.Tween.To(function() return Vector3.zero end, function(x) end, Vector3.one, 1), 0, 1, 1)",
         "the tween does not tween a number"},
        {"LuaHelper.ChangeValuesForceFloat(t, 0, 1, -2)", "the duration -2 is not a number >= 0"},
    });

    EXPECT_EQ(Run("LuaHelper.SetRefrectionUVOffsetIntensity(0.25) return 'ok'"), "ok");
    EXPECT_FLOAT_EQ(MobileBloom::uvOffsetIntensityValue(), 0.25f);
    ExpectErrors({{"LuaHelper.SetRefrectionUVOffsetIntensity('x')", "(number expected, got string)"}});
    // The value is static and outlives this test, so it is set to 1 for whatever runs next.
    MobileBloom::SetRefrectionUVOffsetIntensity(1);
}

}  // namespace
}  // namespace Kestrune
