#pragma once
// InsightSystem: the see-through highlight of characters. While enabled, the "Insight" features
// of the "BloomRenderer" data are on; the player's character carries a "self" property block,
// selected characters a "select" block with the highlight colour; the three character colours of
// the global-properties feature follow the colour fields after every frame; the world pivot
// follows the player's character; the decal mask is fed from a shared material helper while the
// highlight animation runs (between its "start" and "end" events).
//
// Marking, clearing and the per-frame work reuse their storage: no allocation once warm.
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_listener.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_feature.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/material_helpers/shared_material_properties_helper.h"

namespace Kestrune {

class InsightSystem : public Engine::Behaviour, public Engine::IAnimatorCallbacks {
public:
    static constexpr const char* kRendererName = "BloomRenderer";
    static constexpr const char* kFeatureMark = "Insight";

    Engine::Transform* SelfTarget() const { return self.Get(); }
    // Clears the previous character's blocks; none stops there (the old one stays the target);
    // otherwise marks the new one and moves the world pivot to it.
    void SetSelfTarget(Engine::Transform* value);
    // Gives the select block to every active renderer on or below `tr` and remembers it (once).
    void SetHighlightColor(Engine::Transform* tr);
    // Takes the property block off every active renderer on or below `tr`.
    void ClearEffect(Engine::Transform* tr);
    // "start": the animation plays (pivot and flash loop move to the character); "end": it stopped.
    void OnAnimationEvent(std::string_view param);
    void OnAnimationEvent(const Engine::AnimationEvent& event) override {
        OnAnimationEvent(event.stringParameter);
    }
    bool ReceivesRootMotion() const override { return false; }
    // The materials' resting values.
    void RestInsightMaterial();

    void Awake() override;
    // Shows the "InsightOff" end pose.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool isSetUp() const { return _setUp; }
    bool isAnimationPlaying() const { return _isAnimationPlaying; }
    const std::vector<Engine::Ref<Engine::ScriptableRendererFeature>>& features() const { return _features; }
    Engine::Material* insightBuffers() const { return _insightBuffers.Get(); }
    Engine::Material* insight() const { return _insight.Get(); }
    const std::vector<Engine::Ref<Engine::Transform>>& highlightTransforms() const {
        return _highlightTransforms;
    }
    const Engine::MaterialPropertyBlock& isSelfBlock() const { return _isSelfBlock; }
    const Engine::MaterialPropertyBlock& isSelectBlock() const { return _isSelectBlock; }

    Engine::Color color{1, 1, 1, 1};
    Engine::Color outlineColor{1, 1, 1, 1};
    Engine::Color outlineElseColor{1, 1, 1, 1};
    Engine::Color selectColor{1, 1, 1, 1};
    Engine::Ref<Engine::Transform> self;
    Engine::Ref<Engine::Transform> worldPivot;
    Engine::Ref<Engine::Transform> flashLoop;
    Engine::Ref<SharedMaterialPropertiesHelper> helper;
    Engine::Ref<Engine::Renderer> insightDecal;
    Engine::Ref<Engine::Animator> animator;

private:
    void SetUp();
    void Trigger(bool active);
    // Every active renderer on or below `tr`, into the reused list.
    const std::vector<Engine::Renderer*>& RenderersOf(Engine::Transform* tr);
    GlobalProperties::Property* Entry(int index) const;

    bool _setUp = false;
    std::vector<Engine::Ref<Engine::ScriptableRendererFeature>> _features;
    Engine::Ref<Engine::Material> _insightBuffers;
    Engine::Ref<Engine::Material> _insight;
    Engine::Ref<GlobalProperties> _globalProperties;
    int _propIndex[3] = {-1, -1, -1};  // colour, outline colour, outline-else colour entries
    Engine::MaterialPropertyBlock _isSelfBlock, _isSelectBlock, _insightDecalBlock;
    std::vector<Engine::Ref<Engine::Transform>> _highlightTransforms;
    std::vector<Engine::Renderer*> _renderers;  // scratch
    bool _isAnimationPlaying = false;
};

}  // namespace Kestrune
