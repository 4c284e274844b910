/*
 * Drives a highlight effect built from renderer features, shared materials and per-renderer
 * property blocks. Awake calls SetUp, which finds the features, their materials and three global
 * colour entries; unless all three entries are found, the target, highlight and per-frame methods
 * do nothing. After that LateUpdate publishes the colours and the target's position, while
 * SetSelfTarget and SetHighlightColor tag renderers with prepared blocks. OnDisable switches the
 * features off and resets the tagged renderers.
 */
#include "kestrune/rendering/highlight/insight_system.h"

#include "engine/core/game_object.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/shader_property.h"
#include "kestrune/rendering/features/blit_feature.h"
#include "kestrune/rendering/features/screen_textures.h"

namespace Kestrune {
namespace {

struct Ids {
    int worldPivot = Engine::ShaderProperty::PropertyToID("_WorldPivot");
    int smoothstepMask = Engine::ShaderProperty::PropertyToID("_smoothstepMask");
    int maskEdgeWidth = Engine::ShaderProperty::PropertyToID("_MaskEdgeWidth");
    int isSelf = Engine::ShaderProperty::PropertyToID("_InsightSystemIsSelf");
    int isSelect = Engine::ShaderProperty::PropertyToID("_InsightSystemIsSelect");
    int selectColor = Engine::ShaderProperty::PropertyToID("_InsightSystemSelectColor");
};

// A function-local static is built on first use, so the property ids are not requested during
// static initialisation.
const Ids& ids() {
    static const Ids i;
    return i;
}

// The order is a contract: positions 0, 1 and 2 become the indices of _propIndex and Entry, which
// LateUpdate pairs with color, outlineColor and outlineElseColor.
constexpr const char* kEntryNames[3] = {"_CharacterColorAndBlend", "_CharacterOutlineColorAndBlend",
                                        "_CharacterOutlineElseColorAndBlend"};

Engine::ScriptableRendererData* BloomRendererData() {
    // The active quality level's asset, else the default one.
    Engine::RenderPipelineAsset* asset = Engine::GraphicsSettings::currentRenderPipeline();
    if (!asset) return nullptr;
    for (const auto& entry : asset->rendererDataList)
        if (Engine::ScriptableRendererData* data = entry.Get();
            data && data->name() == InsightSystem::kRendererName)
            return data;
    return nullptr;
}

// Matches the exact dynamic type, so a subclass of T gives null, unlike with dynamic_cast. Null is
// tested first because typeid on a dereferenced null pointer throws.
template <class T>
T* Exactly(Engine::ScriptableRendererFeature* feature) {
    return feature && typeid(*feature) == typeid(T) ? static_cast<T*>(feature) : nullptr;
}

}  // namespace

// SetUp goes first because RestInsightMaterial writes to the materials it finds. The select block
// is filled here, so a later change to selectColor does not reach it by itself.
void InsightSystem::Awake() {
    SetUp();
    _isSelfBlock.Clear();
    _isSelectBlock.Clear();
    _insightDecalBlock.Clear();
    _isAnimationPlaying = false;
    _isSelectBlock.SetFloat(ids().isSelect, 1);
    _isSelectBlock.SetColor(ids().selectColor, selectColor);
    RestInsightMaterial();
}

void InsightSystem::Start() {
    // After every Awake of the scene, so an animator waking after this component keeps the pose.
    if (Engine::Animator* anim = animator.Get()) anim->Play("InsightOff", 0, 1);
}

// Marked features supply the materials, the last of a type winning, whereas GlobalProperties is
// taken from the whole list, marked or not, and the first one wins.
void InsightSystem::SetUp() {
    Engine::ScriptableRendererData* data = BloomRendererData();
    if (!data) return;
    for (const auto& entry : data->rendererFeatures) {
        Engine::ScriptableRendererFeature* feature = entry.Get();
        if (!feature || feature->name().find(kFeatureMark) == std::string::npos) continue;
        _features.emplace_back(feature);
        if (auto* shading = Exactly<CustomShadingTexture>(feature)) {
            _insightBuffers = shading->settings.material;
        } else if (auto* blit = Exactly<Blit>(feature)) {
            _insight = blit->settings.blitMaterial;
            if (SharedMaterialPropertiesHelper* h = helper.Get()) h->material = blit->settings.blitMaterial;
        }
    }
    for (const auto& entry : data->rendererFeatures) {
        if (auto* global = Exactly<GlobalProperties>(entry.Get())) {
            _globalProperties = global;
            break;
        }
    }
    GlobalProperties* global = _globalProperties.Get();
    if (!global) return;
    const auto& properties = global->settings.properties;
    for (int e = 0; e < 3; ++e)
        for (size_t i = 0; i < properties.size(); ++i)
            if (properties[i].name == kEntryNames[e]) {
                _propIndex[e] = static_cast<int>(i);
                break;
            }
    _setUp = _propIndex[0] >= 0 && _propIndex[1] >= 0 && _propIndex[2] >= 0;
}

// Resolves the entry anew on each call and rechecks the range, so a property list that shrank or
// was reallocated since SetUp gives null or the current address, not a stale pointer.
GlobalProperties::Property* InsightSystem::Entry(int index) const {
    GlobalProperties* global = _globalProperties.Get();
    if (!global || _propIndex[index] < 0) return nullptr;
    auto& properties = global->settings.properties;
    const size_t i = static_cast<size_t>(_propIndex[index]);
    return i < properties.size() ? &properties[i] : nullptr;
}

// Returns the shared _renderers buffer, which the next call overwrites, so a caller must finish
// its loop before anything else calls this. tr must not be null.
const std::vector<Engine::Renderer*>& InsightSystem::RenderersOf(Engine::Transform* tr) {
    _renderers.clear();
    tr->gameObject()->GetComponentsInChildren(_renderers, false);
    return _renderers;
}

void InsightSystem::SetSelfTarget(Engine::Transform* value) {
    if (!_setUp) return;
    // The old target is cleared before the new one is tagged, so passing the same transform again
    // ends with the block applied.
    if (Engine::Transform* current = self.Get()) ClearEffect(current);
    if (!value) return;
    self = value;
    _isSelfBlock.SetFloat(ids().isSelf, 1);
    if (Engine::Transform* pivot = worldPivot.Get()) pivot->SetPosition(value->position());
    for (Engine::Renderer* r : RenderersOf(value))
        if (r->enabled()) r->SetPropertyBlock(_isSelfBlock);
}

void InsightSystem::SetHighlightColor(Engine::Transform* tr) {
    if (!_setUp || !tr) return;
    // The block is applied even to a transform already listed, which reaches renderers added or
    // enabled since; the list check only prevents a duplicate entry.
    for (Engine::Renderer* r : RenderersOf(tr))
        if (r->enabled()) r->SetPropertyBlock(_isSelectBlock);
    for (const auto& listed : _highlightTransforms)
        if (listed.Get() == tr) return;
    _highlightTransforms.emplace_back(tr);
}

void InsightSystem::ClearEffect(Engine::Transform* tr) {
    if (!_setUp || !tr) return;
    for (Engine::Renderer* r : RenderersOf(tr))
        if (r->enabled()) r->SetPropertyBlock(nullptr);
}

// The flag opens the decal update in LateUpdate and is set even when there is no target;
// parameters other than start and end are ignored.
void InsightSystem::OnAnimationEvent(std::string_view param) {
    if (param == "start") {
        _isAnimationPlaying = true;
        if (Engine::Transform* target = self.Get()) {
            if (Engine::Transform* pivot = worldPivot.Get()) pivot->SetPosition(target->position());
            if (Engine::Transform* flash = flashLoop.Get()) flash->SetPosition(target->position());
        }
    } else if (param == "end") {
        _isAnimationPlaying = false;
    }
}

void InsightSystem::RestInsightMaterial() {
    if (Engine::Material* m = _insight.Get()) m->SetVector(ids().smoothstepMask, Engine::Vector4(0, 0, 0, 1));
    if (Engine::Material* m = _insightBuffers.Get())
        m->SetVector(ids().worldPivot, Engine::Vector4(90.02f, 3.1850004f, 123.33f, 0));
}

void InsightSystem::Trigger(bool active) {
    for (const auto& f : _features)
        if (Engine::ScriptableRendererFeature* feature = f.Get()) feature->SetActive(active);
}

void InsightSystem::OnEnable() {
    if (_setUp) Trigger(true);
}

void InsightSystem::OnDisable() {
    if (!_setUp) return;
    // The zero goes into the member itself, so after a new enabling LateUpdate publishes it until
    // something raises the alpha.
    color.a = 0;
    if (GlobalProperties::Property* p = Entry(0)) p->colorValueNonSerialized = color;
    if (GlobalProperties::Property* p = Entry(1)) p->colorValueNonSerialized = outlineColor;
    Trigger(false);
    if (Engine::Renderer* decal = insightDecal.Get()) decal->SetPropertyBlock(nullptr);
    if (Engine::Transform* target = self.Get()) ClearEffect(target);
    // Entries may have become null; ClearEffect ignores those.
    for (const auto& tr : _highlightTransforms) ClearEffect(tr.Get());
    // Cleared transforms are forgotten, so the list does not grow across enablings.
    _highlightTransforms.clear();
}

void InsightSystem::LateUpdate() {
    if (!_setUp) return;
    if (GlobalProperties::Property* p = Entry(0)) p->colorValueNonSerialized = color;
    if (GlobalProperties::Property* p = Entry(1)) p->colorValueNonSerialized = outlineColor;
    if (GlobalProperties::Property* p = Entry(2)) p->colorValueNonSerialized = outlineElseColor;
    Engine::Material* buffers = _insightBuffers.Get();
    Engine::Transform* target = self.Get();
    // Without a target the material keeps the last pivot written.
    if (buffers && target) {
        const Engine::Vector3 position = target->position();
        if (Engine::Transform* flash = flashLoop.Get()) flash->SetPosition(position);
        buffers->SetVector(ids().worldPivot, Engine::Vector4(position.x, position.y, position.z, 0));
    }
    SharedMaterialPropertiesHelper* h = helper.Get();
    Engine::Renderer* decal = insightDecal.Get();
    // The helper's values are copied to the decal only while the animation plays; after the end
    // event the decal gets no further updates from here.
    if (_isAnimationPlaying && decal && h) {
        _insightDecalBlock.SetVector(ids().smoothstepMask, h->properiesInfo_1.vectorValue);
        _insightDecalBlock.SetFloat(ids().maskEdgeWidth, h->properiesInfo_2.floatValue);
        decal->SetPropertyBlock(_insightDecalBlock);
    }
}

}  // namespace Kestrune
