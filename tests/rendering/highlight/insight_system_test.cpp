// The see-through highlight: set-up from the pipeline, marking and clearing, the per-frame
// colours, pivot and decal, and what scripts reach.
#include "kestrune/rendering/highlight/insight_system.h"

#include <gtest/gtest.h>

#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_property.h"
#include "kestrune/rendering/features/blit_feature.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::Tests {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;
using Engine::Vector4;

// Property blocks are read by numeric id here, while the materials are read by name.
int Id(const char* name) {
    return Engine::ShaderProperty::PropertyToID(name);
}

// Builds a pipeline by hand, with one renderer that holds four features, and two characters to
// mark. The system finds its features and materials through the default pipeline, so that must be
// in place before MakeSystem activates it.
class InsightSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only this feature and the composite below are to be taken by the system; Bloom and
        // Globals are there to show that other features are left alone.
        shading.SetName("InsightBuffers");
        shading.settings.material = &buffers;
        blit.SetName("InsightComposite");
        blit.settings.blitMaterial = &composite;
        bloomFeature.SetName("Bloom");
        global.SetName("Globals");
        // The unrelated entry in front puts the three the system writes at positions 1 to 3, so
        // code that counted from 0 would write to the wrong one.
        for (const char* name : {"_Other", "_CharacterColorAndBlend", "_CharacterOutlineColorAndBlend",
                                 "_CharacterOutlineElseColorAndBlend"}) {
            GlobalProperties::Property p;
            p.name = name;
            p.type = ShaderPropertyType::Color;
            global.settings.properties.push_back(p);
        }
        for (Engine::ScriptableRendererFeature* f : std::initializer_list<Engine::ScriptableRendererFeature*>{
                 &bloomFeature, &shading, &global, &blit}) {
            // All start switched off, so a feature found active later was switched on by the
            // system.
            f->SetActive(false);
            data.rendererFeatures.emplace_back(f);
        }
        data.SetName("BloomRenderer");
        pipeline.rendererDataList.emplace_back(&data);
        // This is state of the whole process that points at members of the fixture, which is why
        // TearDown resets it before they are destroyed.
        Engine::GraphicsSettings::SetDefaultRenderPipeline(&pipeline);

        hero = Character("hero", {1, 2, 3});
        ally = Character("ally", {-4, 0, 8});
    }
    void TearDown() override { Engine::GraphicsSettings::Reset(); }

    // A character with a renderer, an active child renderer, a disabled renderer and an inactive
    // child renderer.
    GameObject* Character(const char* name, Vector3 at) {
        // The order of creation matters: Marks lists the renderers as root, weapon, disabled
        // weapon, hidden, and the expected lists rely on it.
        GameObject* root = GameObject::Create(name, app.go->scene());
        root->transform()->SetPosition(at);
        root->AddComponent<Engine::MeshRenderer>();
        GameObject* weapon = GameObject::Create("weapon", app.go->scene());
        weapon->transform()->SetParent(root->transform());
        weapon->AddComponent<Engine::MeshRenderer>();
        weapon->AddComponent<Engine::MeshRenderer>()->SetEnabled(false);
        GameObject* hidden = GameObject::Create("hidden", app.go->scene());
        hidden->transform()->SetParent(root->transform());
        hidden->AddComponent<Engine::MeshRenderer>();
        hidden->SetActive(false);
        return root;
    }
    std::vector<Engine::MeshRenderer*> Renderers(GameObject* root) {
        std::vector<Engine::MeshRenderer*> out;
        // Passing true includes inactive children, so the tests also see the renderers that must
        // stay unmarked.
        root->GetComponentsInChildren(out, true);
        return out;  // root, weapon, weapon (disabled), hidden
    }
    // The "self" and "select" flags of each renderer of `root` (0 without a block).
    std::vector<std::pair<float, float>> Marks(GameObject* root) {
        std::vector<std::pair<float, float>> out;
        for (auto* r : Renderers(root)) {
            const Engine::MaterialPropertyBlock* b = r->propertyBlock();
            // A block that lacks the property also reads as 0, so a cleared renderer and one never
            // marked look the same. A self target gives {1, 0}, a highlighted character {0, 1}.
            out.emplace_back(b ? b->GetFloat(Id("_InsightSystemIsSelf")).value_or(0) : 0,
                             b ? b->GetFloat(Id("_InsightSystemIsSelect")).value_or(0) : 0);
        }
        return out;
    }
    InsightSystem* MakeSystem(Engine::AnimatorController* controller = nullptr) {
        GameObject* go = GameObject::Create("Insight", app.go->scene());
        // The object stays inactive while its fields are filled in. Set-up runs on activation, and
        // would otherwise find no helper, pivot or decal.
        go->SetActive(false);
        auto* s = go->AddComponent<InsightSystem>();
        // Without a controller the system gets no animator at all, which it must cope with; most
        // of the tests run that way.
        if (controller) {
            auto* animator = go->AddComponent<Engine::Animator>();
            animator->SetController(controller);
            s->animator = animator;
        }
        helper = go->AddComponent<SharedMaterialPropertiesHelper>();
        s->helper = helper;
        // Both transforms start at the origin, so a test can tell whether the system moved them.
        pivot = GameObject::Create("pivot", app.go->scene())->transform();
        flash = GameObject::Create("flash", app.go->scene())->transform();
        s->worldPivot = pivot;
        s->flashLoop = flash;
        decal = GameObject::Create("decal", app.go->scene())->AddComponent<Engine::MeshRenderer>();
        s->insightDecal = decal;
        // The channels differ from colour to colour, so an entry that received the wrong one shows
        // up. The alpha of 0.9 makes the later drop to 0 visible.
        s->selectColor = Color(1, 0.5f, 0, 1);
        s->color = Color(0.1f, 0.2f, 0.3f, 0.9f);
        s->outlineColor = Color(0.4f, 0.5f, 0.6f, 1);
        s->outlineElseColor = Color(0.7f, 0.8f, 0.9f, 1);
        go->SetActive(true);
        return s;
    }
    // The index is the position in the list built by SetUp: 1 is the character colour, 2 its
    // outline and 3 the other outline.
    Color Entry(int i) const {
        return global.settings.properties[static_cast<size_t>(i)].colorValueNonSerialized;
    }

    Testing::AppVM app;
    Engine::Material buffers, composite;
    CustomShadingTexture shading;
    Blit blit;
    Engine::ScriptableRendererFeature bloomFeature;
    GlobalProperties global;
    Engine::ScriptableRendererData data;
    Engine::RenderPipelineAsset pipeline;
    GameObject* hero = nullptr;
    GameObject* ally = nullptr;
    SharedMaterialPropertiesHelper* helper = nullptr;
    Engine::Transform* pivot = nullptr;
    Engine::Transform* flash = nullptr;
    Engine::MeshRenderer* decal = nullptr;
};

using Marked = std::vector<std::pair<float, float>>;

TEST_F(InsightSystemTest, SetsUpFromTheBloomRendererAndSwitchesItsInsightFeatures) {
    Engine::AnimatorController controller("insight");
    Engine::AnimatorControllerLayer layer;
    for (const char* name : {"InsightOn", "InsightOff"}) {
        Engine::AnimatorState state;
        state.name = name;
        // A length gives the state an end: normalized time 1 is two seconds into this clip.
        state.clip.length = 2;
        layer.states.push_back(state);
    }
    controller.layers.push_back(layer);
    InsightSystem* s = MakeSystem(&controller);
    app.runtime.Step();  // starts the component
    const Engine::AnimatorStateInfo shown = s->animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(shown.IsName("InsightOff"));  // at its end pose
    // The frame that starts the component may also advance the animator, so the time can lie past
    // 1.
    EXPECT_GE(shown.normalizedTime, 1.0f);
    ASSERT_TRUE(s->isSetUp());
    ASSERT_EQ(s->features().size(), 2u);
    EXPECT_EQ(s->features()[0].Get(), &shading);
    EXPECT_EQ(s->features()[1].Get(), &blit);
    EXPECT_EQ(s->insightBuffers(), &buffers);
    EXPECT_EQ(s->insight(), &composite);
    // The helper is given the composite material, not the one of the buffers.
    EXPECT_EQ(helper->material.Get(), &composite);
    EXPECT_EQ(composite.GetVector("_smoothstepMask"), Vector4(0, 0, 0, 1));
    // No target has been set, so this is the pivot that set-up leaves. Once there is a target,
    // LateUpdate writes its position instead.
    EXPECT_EQ(buffers.GetVector("_WorldPivot"), Vector4(90.02f, 3.1850004f, 123.33f, 0));
    EXPECT_TRUE(shading.isActive() && blit.isActive());
    EXPECT_FALSE(bloomFeature.isActive() || global.isActive());
    // Disabling must switch off both features that enabling switched on.
    s->SetEnabled(false);
    EXPECT_FALSE(shading.isActive() || blit.isActive());
}

TEST_F(InsightSystemTest, SelfTargetMarksTheNewCharacterAndClearsThePreviousOne) {
    InsightSystem* s = MakeSystem();
    // No frame is needed first, because set-up already ran when MakeSystem activated the object.
    s->SetSelfTarget(hero->transform());
    EXPECT_EQ(Marks(hero), (Marked{{1, 0}, {1, 0}, {0, 0}, {0, 0}}));  // active, enabled renderers only
    // The pivot jumps to the target at once, without waiting for LateUpdate.
    EXPECT_EQ(pivot->position(), Vector3(1, 2, 3));
    s->SetSelfTarget(ally->transform());
    EXPECT_EQ(Marks(hero), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Marks(ally), (Marked{{1, 0}, {1, 0}, {0, 0}, {0, 0}}));
    s->SetSelfTarget(nullptr);  // clears, but the target stays and the pivot follows it
    EXPECT_EQ(Marks(ally), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(s->SelfTarget(), ally->transform());
    // The target is moved after the null call, so the new position can only come from the system
    // still following it.
    ally->transform()->SetPosition({5, 5, 5});
    s->LateUpdate();
    EXPECT_EQ(flash->position(), Vector3(5, 5, 5));
    EXPECT_EQ(buffers.GetVector("_WorldPivot"), Vector4(5, 5, 5, 0));
}

TEST_F(InsightSystemTest, HighlightsUntilDisabledAndLeavesTheCharacterColourTransparent) {
    InsightSystem* s = MakeSystem();
    s->SetSelfTarget(hero->transform());
    s->SetHighlightColor(ally->transform());
    s->SetHighlightColor(ally->transform());  // once in the list
    EXPECT_EQ(s->highlightTransforms().size(), 1u);
    EXPECT_EQ(Marks(ally), (Marked{{0, 1}, {0, 1}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Renderers(ally)[0]->propertyBlock()->GetColor(Id("_InsightSystemSelectColor")),
              Color(1, 0.5f, 0, 1));
    // LateUpdate copies the three colours into the global entries.
    s->LateUpdate();
    EXPECT_EQ(Entry(1), Color(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(Entry(2), Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(Entry(3), Color(0.7f, 0.8f, 0.9f, 1));
    // Changed after the last LateUpdate, so if disabling wrote the third entry too, it would turn
    // black here.
    s->outlineElseColor = Color(0, 0, 0, 1);
    // Disabling clears the self target and the highlighted characters alike, and writes the
    // character colour with alpha 0, so 0.9 becomes 0 while red, green and blue stay.
    s->SetEnabled(false);
    EXPECT_EQ(Marks(hero), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Marks(ally), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Entry(1), Color(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(Entry(3), Color(0.7f, 0.8f, 0.9f, 1));  // the third entry is left as it was
    s->SetEnabled(true);
    s->LateUpdate();
    // The alpha was zeroed in the component's own field, so enabling it again does not bring 0.9
    // back, and LateUpdate keeps writing a transparent colour.
    EXPECT_EQ(s->color.a, 0.0f);
    EXPECT_EQ(Entry(1).a, 0.0f);
}

TEST_F(InsightSystemTest, DecalMaskFollowsTheHelperOnlyWhileTheAnimationRuns) {
    InsightSystem* s = MakeSystem();
    // The test sets the helper's values by hand, as an animation would: the first feeds the
    // decal's mask, the second its edge width.
    helper->properiesInfo_1.vectorValue = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    helper->properiesInfo_2.floatValue = 0.25f;
    s->LateUpdate();
    // Before the start event the decal gets no property block at all.
    EXPECT_FALSE(decal->HasPropertyBlock());
    s->OnAnimationEvent("start");  // no self target: the flag only
    EXPECT_TRUE(s->isAnimationPlaying());
    EXPECT_EQ(pivot->position(), Vector3(0, 0, 0));
    s->LateUpdate();
    ASSERT_TRUE(decal->HasPropertyBlock());
    EXPECT_EQ(decal->propertyBlock()->GetVector(Id("_smoothstepMask")), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(decal->propertyBlock()->GetFloat(Id("_MaskEdgeWidth")), 0.25f);
    // An event name the system does not know leaves the flag as it is.
    s->OnAnimationEvent("other");
    EXPECT_TRUE(s->isAnimationPlaying());
    s->OnAnimationEvent("end");
    // After the end event the block keeps the last values it was given, so the width stays 0.25
    // although the helper now says 0.75.
    helper->properiesInfo_2.floatValue = 0.75f;
    s->LateUpdate();
    EXPECT_EQ(decal->propertyBlock()->GetFloat(Id("_MaskEdgeWidth")), 0.25f);
    s->SetSelfTarget(hero->transform());
    s->OnAnimationEvent("start");
    EXPECT_EQ(flash->position(), Vector3(1, 2, 3));
    // Disabling removes the block as a whole, so no override is left on the decal.
    s->SetEnabled(false);
    EXPECT_FALSE(decal->HasPropertyBlock());
}

TEST_F(InsightSystemTest, WithoutTheGlobalEntriesNothingIsSetUp) {
    // Drops the last of the three entries before the system is made. One missing entry is enough
    // to refuse the whole set-up, and the calls below must then do nothing.
    global.settings.properties.pop_back();
    InsightSystem* s = MakeSystem();
    EXPECT_FALSE(s->isSetUp());
    s->SetSelfTarget(hero->transform());
    s->SetHighlightColor(hero->transform());
    s->LateUpdate();
    EXPECT_EQ(Marks(hero), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_FALSE(shading.isActive());
    Engine::GraphicsSettings::Reset();  // no pipeline at all
    EXPECT_FALSE(MakeSystem()->isSetUp());
}

TEST_F(InsightSystemTest, ScriptsReachTheHighlight) {
    app.vm.SetGlobal("insight", MakeSystem());
    app.vm.SetGlobal("hero", hero->transform());
    app.vm.SetGlobal("ally", ally->transform());
    EXPECT_EQ(app.Lua("insight.SelfTarget = hero return tostring(insight.SelfTarget == hero)"), "true");
    // Clearing one character must not touch the other. The returned 1 would be replaced by an
    // error text if either call failed.
    EXPECT_EQ(app.Lua("insight:SetHighlightColor(ally) insight:ClearEffect(hero) return 1"), "1");
    EXPECT_EQ(Marks(hero), (Marked{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Marks(ally), (Marked{{0, 1}, {0, 1}, {0, 0}, {0, 0}}));
    // The float nearest to 0.9, printed by Lua with 14 digits. Nothing was disabled here, so the
    // alpha is still the authored one.
    EXPECT_EQ(
        app.Lua("insight:OnAnimationEvent('start') insight:RestInsightMaterial() return insight.color.a"),
        "0.89999997615814");
    EXPECT_EQ(app.Lua("insight.outlineColor = Color.New(1, 0, 0, 1) return insight.outlineColor.r"), "1");
    EXPECT_EQ(app.Lua("return tostring(insight.insightDecal ~= nil and insight.animator == nil)"), "true");
    // A number in place of a transform must come back as a script error.
    EXPECT_NE(app.Lua("insight:SetHighlightColor(3)").find("bad argument"), std::string::npos);
}

}  // namespace
}  // namespace Kestrune::Tests
