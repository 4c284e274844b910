/*
 * Each feature owns its settings and a pass that refers to them, so code that edits the settings
 * changes what the next Execute publishes. Create builds the pass and AddRenderPasses enqueues it;
 * until Create has run, AddRenderPasses does nothing. GlobalFogsPosition sits on the scene side
 * and writes into the fog feature's settings, which the pass then reads.
 */
#pragma once
// Features that draw nothing: once per camera and frame, after transparent objects, they publish
// global shader values. GlobalFogs: a spherical fog driven by the scene component
// GlobalFogsPosition. GlobalProperties: named colours, vectors and floats (colours changeable at
// run time). GlobalTextures: named textures.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/texture.h"

namespace Engine {
// A forward declaration is enough, since this header only takes the registry by reference.
class TypeRegistry;
}

namespace Kestrune {

// A friend of GlobalFogsPosition, which gives it access to the private globalFogs reference.
void RegisterRenderFeatureTypes(Engine::TypeRegistry& registry);

class GlobalFogs : public Engine::ScriptableRendererFeature {
public:
    // Shared between the scene component, which writes the first four fields, and the pass, which
    // reads them all. The noise map and its scale are not touched by the component.
    struct PassSettings {
        bool isActive = false;
        Engine::Vector3 worldPosition;
        // Used as a divisor when published, so it must not be zero; the same goes for mapScale.
        float distance = 999;
        Engine::Color color{0.5754717f, 0.01390948f, 0, 0};
        Engine::Ref<Engine::Texture2D> noiseMap;
        float mapScale = 1;
    };
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        explicit Pass(PassSettings& settings);
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        // A reference into the owning feature, so the pass must not be used after that feature is
        // gone.
        PassSettings& settings;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    Pass* pass() const { return _pass.get(); }

    PassSettings Settings;

private:
    // Replaced by each Create, which leaves pointers from an earlier pass() call dangling.
    std::unique_ptr<Pass> _pass;
};

// Drives a GlobalFogs feature from the scene: on while enabled, centred on this object.
class GlobalFogsPosition : public Engine::Behaviour {
public:
    // This colour and distance replace the feature's own at each Update, so while the component is
    // running, edits belong here.
    Engine::Color color{0.5f, 0.5f, 0.5f, 1};
    float distance = 50;

    GlobalFogs* globalFogsFeature() const { return globalFogs.Get(); }
    // Changes only the link. A feature linked after OnEnable has run is not switched on by this
    // call, and the previous one keeps its active flag.
    void SetGlobalFogs(GlobalFogs* feature) { globalFogs = feature; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    friend void RegisterRenderFeatureTypes(Engine::TypeRegistry&);
    Engine::Ref<GlobalFogs> globalFogs;
};

// Selects which value field of a Property is published; the other fields are ignored.
enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2 };

class GlobalProperties : public Engine::ScriptableRendererFeature {
public:
    struct Property {
        std::string name;
        ShaderPropertyType type = ShaderPropertyType::Float;
        float floatValue = 0;
        Engine::Vector4 vectorValue;
        // The saved starting colour. Create copies it to the run-time colour, which is the one the
        // pass sends, so editing this field alone shows no change until Create runs again.
        Engine::Color colorValue{0, 0, 0, 0};
        Engine::Color colorValueNonSerialized{0, 0, 0, 0};  // the run-time colour, not saved
    };
    struct Settings {
        // Read afresh at each Execute, so entries may be added, removed or renamed between runs.
        // Removing one stops its updates but doesn't reset the global it last set.
        std::vector<Property> properties;
    };
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings);
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        Settings& settings;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    Pass* pass() const { return _pass.get(); }

    Settings settings;

private:
    std::unique_ptr<Pass> _pass;
};

class GlobalTextures : public Engine::ScriptableRendererFeature {
public:
    // Pairs a global shader name with the texture to bind to it.
    struct Map {
        std::string name;
        Engine::Ref<Engine::Texture> targetMap;
    };
    struct Settings {
        std::vector<Map> maps;
    };
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings);
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        Settings& settings;
    };

    // Also clears the listed globals when the feature is inactive, so it has an effect beyond
    // building the pass.
    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    Pass* pass() const { return _pass.get(); }

    Settings settings;

private:
    std::unique_ptr<Pass> _pass;
};

}  // namespace Kestrune
