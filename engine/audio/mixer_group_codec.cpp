/*
 * Stores a group reference as its mixer plus the group's name, since a group is found through its
 * mixer. Reading resolves the mixer first and then looks the name up in it; the target is assigned
 * once both steps have succeeded.
 */
#include "engine/audio/mixer_group_codec.h"

namespace Engine {

nlohmann::json FieldCodec<Ref<AudioMixerGroup>>::Write(const Ref<AudioMixerGroup>& v, WriteContext& ctx) {
    const AudioMixerGroup* group = v.Get();
    if (!group) return nullptr;
    return {{"mixer", FieldDetail::WriteReference(group->audioMixer(), ctx)}, {"group", group->name()}};
}

void FieldCodec<Ref<AudioMixerGroup>>::Read(const nlohmann::json& j, Ref<AudioMixerGroup>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_object() || !j.contains("mixer") || !j.contains("group") || !j["group"].is_string() || j.size() != 2)
        FieldDetail::Mismatch("a mixer group {\"mixer\": ..., \"group\": \"name\"}", j);
    Object* object = nullptr;
    try {
        object = FieldDetail::ReadReference(j["mixer"], ctx);
    } catch (const FieldError& e) {
        // Adds the member name, so the error's path leads to the mixer reference inside this
        // object.
        throw e.Prefixed("mixer");
    }
    // Gives null for a null reference as well as for another type, so one check covers both.
    auto* mixer = dynamic_cast<AudioMixer*>(object);
    if (!mixer) throw FieldError("/mixer", "expected an audio mixer");
    const std::string& name = j["group"].get_ref<const std::string&>();
    AudioMixerGroup* group = mixer->FindGroup(name);
    if (!group) throw FieldError("/group", "the mixer has no group \"" + name + "\"");
    v = group;
}

}  // namespace Engine
