#pragma once
// Content form of a mixer group reference: null or {"mixer": {"asset": "<mixer address>"}, "group": "<name>"}.
// Include before registering a Ref<AudioMixerGroup> field.
#include "engine/audio/audio_mixer.h"
#include "engine/core/ref.h"
#include "engine/types/field_codec.h"

namespace Engine {

template <>
struct FieldCodec<Ref<AudioMixerGroup>> {
    static nlohmann::json Write(const Ref<AudioMixerGroup>& v, WriteContext& ctx);
    static void Read(const nlohmann::json& j, Ref<AudioMixerGroup>& v, ReadContext& ctx);
    static void Copy(const Ref<AudioMixerGroup>& src, Ref<AudioMixerGroup>& dst, const RefRemap& remap) { dst = src; }
};

}  // namespace Engine
