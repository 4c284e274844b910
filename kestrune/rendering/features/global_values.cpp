/*
 * Publishes values from feature settings as shader globals, without drawing. Each pass holds a
 * reference to its feature's settings and reads them at Execute, so run-time changes appear the
 * next time the pass runs, with no need for Create. For the fog, the scene component writes
 * position, distance and colour into those settings, and the pass passes them on to the shaders.
 */
#include "kestrune/rendering/features/global_values.h"

#include "engine/core/transform.h"
#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"

namespace Kestrune {

GlobalFogs::Pass::Pass(PassSettings& s) : settings(s) {
    profilingName = "GlobalFogs";
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingTransparents;
}

void GlobalFogs::Pass::Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData&) {
    static const int worldPoint = Engine::Shader::PropertyToID("_WorldPoint");
    static const int fogColor = Engine::Shader::PropertyToID("_GlobalFogColor");
    static const int noiseScale = Engine::Shader::PropertyToID("_GlobalFogNoiseScale");
    static const int noise = Engine::Shader::PropertyToID("_GlobalFogNoise");
    static const int enabled = Engine::Shader::PropertyToID("_GlobalFogEnabled");
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get("GlobalFogs");
    const Engine::Vector3 p = settings.worldPosition;
    // The fog centre and the inverse distance share one vector: a distance of 50 gives w = 0.02,
    // so a shader can multiply where it would otherwise divide. The distance must not be zero.
    cmd->SetGlobalVector(worldPoint, Engine::Vector4(p.x, p.y, p.z, 1.0f / settings.distance));
    cmd->SetGlobalColor(fogColor, settings.color);
    // Also inverted: a mapScale of 4 is sent as 0.25, and zero is not a valid scale.
    cmd->SetGlobalFloat(noiseScale, 1.0f / settings.mapScale);
    cmd->SetGlobalTexture(noise, Engine::RenderTargetIdentifier::Of(settings.noiseMap.Get()));
    // The pass runs even while the fog is off, because this zero is how shaders learn that it is.
    Engine::Shader::SetGlobalFloat(enabled, settings.isActive ? 1.0f : 0.0f);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void GlobalFogs::Create() {
    _pass = std::make_unique<Pass>(Settings);
}

void GlobalFogs::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

void GlobalFogsPosition::OnEnable() {
    if (GlobalFogs* fogs = globalFogs.Get()) fogs->Settings.isActive = true;
}

// Copies the values at each update, so moving the object or editing its fields moves or recolours
// the fog. Without a linked feature nothing happens.
void GlobalFogsPosition::Update() {
    GlobalFogs* fogs = globalFogs.Get();
    if (!fogs) return;
    fogs->Settings.worldPosition = transform()->position();
    fogs->Settings.distance = distance;
    fogs->Settings.color = color;
}

void GlobalFogsPosition::OnDisable() {
    // Clears only the flag; position, distance and colour keep their last values until the next
    // Update.
    if (GlobalFogs* fogs = globalFogs.Get()) fogs->Settings.isActive = false;
}

GlobalProperties::Pass::Pass(std::string_view name, Settings& s) : settings(s) {
    profilingName = name;
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingTransparents;
}

void GlobalProperties::Pass::Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData&) {
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    // Entries are recorded in list order, so when two share a name and type, the later one wins.
    for (const Property& p : settings.properties) {
        // Looked up at each run because names come from editable settings and may change, unlike
        // the fixed fog names above.
        const int id = Engine::Shader::PropertyToID(p.name);
        switch (p.type) {
            case ShaderPropertyType::Color:
                cmd->SetGlobalColor(id, p.colorValueNonSerialized);
                break;
            case ShaderPropertyType::Vector:
                cmd->SetGlobalVector(id, p.vectorValue);
                break;
            case ShaderPropertyType::Float:
                cmd->SetGlobalFloat(id, p.floatValue);
                break;
        }
    }
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void GlobalProperties::Create() {
    // Resets each run-time colour to its saved value, so calling Create again discards colours
    // changed since. Vectors and floats have no separate run-time copy.
    for (Property& p : settings.properties)
        if (p.type == ShaderPropertyType::Color) p.colorValueNonSerialized = p.colorValue;
    _pass = std::make_unique<Pass>(name(), settings);
}

void GlobalProperties::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

GlobalTextures::Pass::Pass(std::string_view name, Settings& s) : settings(s) {
    profilingName = name;
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingTransparents;
}

void GlobalTextures::Pass::Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData&) {
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    // A name listed twice ends up bound to the later entry's texture.
    for (const Map& m : settings.maps)
        cmd->SetGlobalTexture(Engine::Shader::PropertyToID(m.name),
                              Engine::RenderTargetIdentifier::Of(m.targetMap.Get()));
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void GlobalTextures::Create() {
    _pass = std::make_unique<Pass>(name(), settings);
    // If the feature is inactive when created, its names are cleared at once, so shaders don't go
    // on sampling textures bound earlier.
    if (!isActive())
        for (const Map& m : settings.maps) Engine::Shader::SetGlobalTexture(m.name, nullptr);
}

void GlobalTextures::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

}  // namespace Kestrune
