/*
 * Collects rendering events in two flat lists and turns them into text on request. The Add
 * functions and BeginDraw store ids, references and values, and names are looked up only when
 * Lines runs, so the text shows the names of that moment. A draw entry covers a contiguous run of
 * drawn_, given by a start and a count, which AddDrawn extends after BeginDraw. Lines walks the
 * entries in order and leaves the wording of commands to Describe and that of targets to
 * TargetName.
 */
#include "engine/render/frame_log.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/render/compute_shader.h"
#include "engine/render/shader_property.h"

namespace Engine {
namespace {

// Copies the name view into a string so that it can be joined with other text.
std::string Name(int id) {
    return std::string(ShaderProperty::NameView(id));
}

std::string Vec(Vector4 v) {
    return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
}

std::string ComputeName(const ComputeShader* cs) {
    return cs ? cs->name() : std::string("<none>");
}

// The text must start with the command word, followed by a space if anything comes after it,
// because the filter in Lines compares exactly that first word.
std::string Describe(const Command& c) {
    using T = CommandType;
    switch (c.type) {
        // Both parts are optional: a depth-only clear reads "ClearRenderTarget depth", and one
        // that clears neither is the bare word.
        case T::ClearRenderTarget:
            return fmt::format("ClearRenderTarget{}{}",
                               c.clearColor ? " color=" + Vec(static_cast<Vector4>(c.color)) : "",
                               c.clearDepth ? " depth" : "");
        case T::SetRenderTarget:
            // The depth target is named only when the command carries a valid second target.
            return c.b.valid() ? fmt::format("SetRenderTarget {} depth {}", FrameLog::TargetName(c.a),
                                             FrameLog::TargetName(c.b))
                               : fmt::format("SetRenderTarget {}", FrameLog::TargetName(c.a));
        case T::SetGlobalFloat:
            return fmt::format("SetGlobalFloat {} = {}", Name(c.id), c.value);
        case T::SetGlobalVector:
            return fmt::format("SetGlobalVector {} = {}", Name(c.id), Vec(c.vector));
        case T::SetGlobalTexture:
            return fmt::format("SetGlobalTexture {} = {}", Name(c.id), FrameLog::TargetName(c.a));
        // The bracket with material name and pass is left out when the blit has no material.
        case T::Blit:
            return fmt::format("Blit {} -> {}{}", FrameLog::TargetName(c.a), FrameLog::TargetName(c.b),
                               c.material ? fmt::format(" [{}#{}]", c.material->name(), c.pass) : "");
        case T::CopyTexture:
            return fmt::format("CopyTexture {} -> {}", FrameLog::TargetName(c.a), FrameLog::TargetName(c.b));
        case T::GetTemporaryRT:
            return fmt::format("GetTemporaryRT {} {}x{}", Name(c.id), c.descriptor.width,
                               c.descriptor.height);
        case T::ReleaseTemporaryRT:
            return fmt::format("ReleaseTemporaryRT {}", Name(c.id));
        case T::SetComputeFloatParam:
            return fmt::format("SetComputeFloatParam {}.{} = {}", ComputeName(c.compute), Name(c.id),
                               c.value);
        case T::SetComputeVectorParam:
            return fmt::format("SetComputeVectorParam {}.{} = {}", ComputeName(c.compute), Name(c.id),
                               Vec(c.vector));
        case T::SetComputeMatrixParam:
            return fmt::format("SetComputeMatrixParam {}.{}", ComputeName(c.compute), Name(c.id));
        case T::SetComputeTextureParam:
            return fmt::format("SetComputeTextureParam {}.{}.{} = {}", ComputeName(c.compute),
                               c.compute ? c.compute->KernelName(c.kernel) : "", Name(c.id),
                               FrameLog::TargetName(c.a));
        case T::DispatchCompute:
            return fmt::format("DispatchCompute {}.{} ({}, {}, {})", ComputeName(c.compute),
                               c.compute ? c.compute->KernelName(c.kernel) : "", c.x, c.y, c.z);
        case T::EnableShaderKeyword:
            return fmt::format("EnableShaderKeyword {}", Name(c.id));
        case T::DisableShaderKeyword:
            return fmt::format("DisableShaderKeyword {}", Name(c.id));
        case T::BeginSample:
            return fmt::format("BeginSample {}", Name(c.id));
        case T::EndSample:
            return fmt::format("EndSample {}", Name(c.id));
        // The integer is carried in x, not in value, which holds the float parameters.
        case T::SetComputeIntParam:
            return fmt::format("SetComputeIntParam {}.{} = {}", ComputeName(c.compute), Name(c.id), c.x);
        case T::SetComputeBufferParam:
            return fmt::format("SetComputeBufferParam {}.{}.{}", ComputeName(c.compute),
                               c.compute ? c.compute->KernelName(c.kernel) : "", Name(c.id));
        case T::SetBufferCounterValue:
            return fmt::format("SetBufferCounterValue {}", c.x);
        case T::CopyCounterValue:
            return fmt::format("CopyCounterValue -> +{}", c.x);
        case T::DrawMeshInstancedIndirect:
            return fmt::format("DrawMeshInstancedIndirect{} args +{}", c.material ? " [" + c.material->name() + "]" : "",
                               c.x);
    }
    // Reached only by a type value without a case. With no default in the switch, compilers can
    // warn when a new command type is not handled.
    return "?";
}

}  // namespace

// A temporary target is named by its property id and a texture by its object name. A texture
// target whose texture is null reads like no target at all.
std::string FrameLog::TargetName(const RenderTargetIdentifier& target) {
    switch (target.kind) {
        case RenderTargetIdentifier::Kind::None:
            return "<none>";
        case RenderTargetIdentifier::Kind::CameraTarget:
            return "<camera target>";
        case RenderTargetIdentifier::Kind::Temporary:
            return Name(target.id);
        case RenderTargetIdentifier::Kind::Texture:
            return target.texture ? target.texture->name() : "<none>";
    }
    return "?";
}

// Both lists are emptied together because draw entries hold indices into drawn_. Clearing a vector
// keeps its capacity, so the next frame can refill it without growing.
void FrameLog::Clear() {
    entries_.clear();
    drawn_.clear();
}

void FrameLog::AddCamera(Camera* camera) {
    if (!enabled) return;
    Entry& e = entries_.emplace_back();
    e.kind = Kind::Camera;
    e.camera = camera;
}

// Stores a copy of the command, so the caller's command can be changed or reused afterwards.
void FrameLog::AddCommand(int labelId, const Command& command) {
    if (!enabled) return;
    Entry& e = entries_.emplace_back();
    e.kind = Kind::Command;
    e.labelId = labelId;
    e.command = command;
}

void FrameLog::BeginDraw(int labelId, const RenderQueueRange& queues, Material* overrideMaterial) {
    if (!enabled) return;
    Entry& e = entries_.emplace_back();
    e.kind = Kind::Draw;
    e.labelId = labelId;
    e.queues = queues;
    e.overrideMaterial = overrideMaterial;
    // The run of this draw starts at the current end of drawn_. If an earlier draw added three
    // renderers at 0 to 2, this one starts at 3.
    e.firstDrawn = drawn_.size();
}

// Counts towards the last entry, so it must follow its BeginDraw with no other entry added in
// between; otherwise the count would go to the wrong entry. Without any entry the call is ignored.
void FrameLog::AddDrawn(MeshRenderer* renderer, int tagId) {
    if (!enabled || entries_.empty()) return;
    drawn_.push_back(Drawn{renderer, tagId});
    ++entries_.back().drawnCount;
}

// An empty command means no filter.
std::vector<std::string> FrameLog::Lines() const {
    return Lines({});
}

std::vector<std::string> FrameLog::Lines(std::string_view command) const {
    std::vector<std::string> lines;
    for (const Entry& e : entries_) {
        if (e.kind == Kind::Camera) {
            // A camera heading is not a command, so it appears only in the unfiltered list.
            if (command.empty()) {
                // The camera may be gone by the time the log is read; the entry then still yields
                // a line.
                Camera* c = e.camera.Get();
                lines.push_back("== Camera " + (c ? c->gameObject()->name() : std::string("<destroyed>")));
            }
            continue;
        }
        // Samples are dropped before the filter is applied, so asking for "BeginSample" returns no
        // lines.
        if (e.kind == Kind::Command &&
            (e.command.type == CommandType::BeginSample || e.command.type == CommandType::EndSample))
            continue;
        std::string text;
        if (e.kind == Kind::Draw) {
            text = fmt::format("DrawRenderers {}..{}", e.queues.lowerBound, e.queues.upperBound);
            if (Material* m = e.overrideMaterial.Get()) text += " override " + m->name();
            text += " [";
            for (size_t i = 0; i < e.drawnCount; ++i) {
                // Index i is relative to this draw: with firstDrawn 3 and drawnCount 2 the loop
                // reads drawn_[3] and drawn_[4].
                const Drawn& d = drawn_[e.firstDrawn + i];
                MeshRenderer* r = d.renderer.Get();
                if (i) text += ", ";
                text += (r ? r->gameObject()->name() : std::string("<destroyed>")) + ":" + Name(d.tagId);
            }
            text += "]";
        } else {
            text = Describe(e.command);
        }
        // Compares the whole first word, so "Blit" matches "Blit A -> B" but "Set" does not match
        // "SetGlobalFloat". Text without a space is compared in full, because find then returns
        // npos.
        if (!command.empty() && text.compare(0, text.find(' '), command) != 0) continue;
        lines.push_back(Name(e.labelId) + ": " + text);
    }
    return lines;
}

}  // namespace Engine
