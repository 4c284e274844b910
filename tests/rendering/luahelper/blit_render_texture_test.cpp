// LuaHelper.BlitRenderTexture as scripts call it, through the application's registration and VM.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/rendering/shaders/shader_programs.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune {
namespace {

// Runs scripts against a 4x4 source, a 2x2 destination and a two-pass channel mixer material. The
// VM's globals are pointers to these members, so C++ can read in dest what a script has drawn.
class BlitRenderTextureTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        ASSERT_NE(KesLua::Initialize(), nullptr);
        source.SetName("Source");
        // Every pixel gets the same colour, so shrinking 4x4 to 2x2 cannot change the values,
        // however the source is sampled.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Engine::Color(0.25f, 0.5f, 1.0f, 1));
        mixer.SetName("Mixer");
        mixer.SetVector("_ChannelMixerRed", Engine::Vector4(0, 0, 1, 0));  // red <- blue
        // Handed over as the base type Texture, so the call is tested with a source that is not
        // declared as a render texture.
        Vm().SetGlobal("SRC", static_cast<Engine::Texture*>(&source));
        Vm().SetGlobal("DST", &dest);
        Vm().SetGlobal("MAT", &mixer);
    }
    Engine::Script::LuaVM& Vm() { return *KesLua::Instance()->vm(); }

    Engine::RenderTexture source{4, 4};
    Engine::RenderTexture dest{2, 2};
    Engine::Material mixer{Rendering::kChannelMixerShader, 2};
};

TEST_F(BlitRenderTextureTest, CopiesThroughTheMaterialPass) {
    Vm().DoString("LuaHelper.BlitRenderTexture(SRC, DST, MAT, 1)", "=test");
    const Engine::Color c = dest.GetPixel(1, 1);
    // The mixer takes red from blue: 0 * 0.25 + 0 * 0.5 + 1 * 1 = 1. A plain copy would leave 0.25
    // here; green and blue pass unchanged.
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
}

TEST_F(BlitRenderTextureTest, BadArgumentsAreScriptErrors) {
    // The message is searched for as a substring, so a case may give just the telling part. The
    // material has passes 0 and 1, which makes 2 the first number past the end.
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"LuaHelper.BlitRenderTexture(nil, DST, MAT, 0)", "the source texture is nil"},
        {"LuaHelper.BlitRenderTexture(SRC, nil, MAT, 0)", "the destination render texture is nil"},
        {"LuaHelper.BlitRenderTexture(SRC, DST, nil, 0)", "the material is nil"},
        {"LuaHelper.BlitRenderTexture(SRC, DST, MAT, 2)", "the material 'Mixer' has no pass 2 (it has 2)"},
        {"LuaHelper.BlitRenderTexture(SRC, DST, MAT, -2)", "has no pass -2"},
        {"LuaHelper.BlitRenderTexture(SRC, DST, MAT, 'x')", "bad argument #4"},
    };
    for (const Case& c : cases) {
        try {
            Vm().DoString(c.call, "=test");
            // Reached when the script raised nothing; the failure is recorded and the loop goes on
            // to the remaining cases.
            ADD_FAILURE() << c.call << " did not raise";
        } catch (const Engine::Script::ScriptError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.call << ": " << e.Message();
        }
    }
    EXPECT_EQ(dest.GetPixel(0, 0), Engine::Color(0, 0, 0, 0));  // nothing was drawn
}

}  // namespace
}  // namespace Kestrune
