#pragma once
// FrameLog: what the render pipeline did in the last frame, in order: each camera, each executed
// command with the label of its buffer, and each "draw renderers" with what it drew. Entries are
// plain values (a warm frame allocates nothing); Lines() formats them for tests and people.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/drawing.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {

class FrameLog {
public:
    enum class Kind { Camera, Command, Draw };
    struct Drawn {
        Ref<MeshRenderer> renderer;
        int tagId = -1;  // the pass tag it was drawn with
    };
    struct Entry {
        Kind kind = Kind::Command;
        int labelId = -1;  // the buffer's label (ShaderProperty id)
        Command command;
        Ref<Camera> camera;
        RenderQueueRange queues;
        Ref<Material> overrideMaterial;
        size_t firstDrawn = 0, drawnCount = 0;
    };

    bool enabled = true;
    void Clear();
    void AddCamera(Camera* camera);
    void AddCommand(int labelId, const Command& command);
    // Starts a draw entry; AddDrawn appends to it.
    void BeginDraw(int labelId, const RenderQueueRange& queues, Material* overrideMaterial);
    void AddDrawn(MeshRenderer* renderer, int tagId);

    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<Drawn>& drawn() const { return drawn_; }

    // One line per entry, without the profiling samples: "== Camera <name>",
    // "<label>: Blit <source> -> <dest> [<material>#<pass>]", "<label>: SetGlobalFloat <name> = 1.5",
    // "<label>: DrawRenderers 2000..3000 [<object>:<tag>, ...]" and so on.
    std::vector<std::string> Lines() const;
    // The lines of one kind of command only (the command word after the label), e.g. "Blit".
    std::vector<std::string> Lines(std::string_view command) const;

    // How a target reads in the lines.
    static std::string TargetName(const RenderTargetIdentifier& target);

private:
    std::vector<Entry> entries_;
    std::vector<Drawn> drawn_;
};

}  // namespace Engine
