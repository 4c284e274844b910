/*
 * Works out the volume each mixer group has at the moment it is asked. Groups and snapshots are
 * thin handles that hold an index and call back into the mixer. An override set through an exposed
 * parameter wins; otherwise the volume is a blend from the stored starting volumes to the target
 * snapshot. The blend is computed from the clock on each read, so no per-frame update is needed.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/audio/decibel.h"
#include "engine/core/runtime.h"

namespace Engine {

namespace {

// Unscaled time keeps transitions moving at time scale 0. Without a current runtime the clock
// stands at 0, so a timed transition started and read there stays at its starting volumes.
double Now() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->time().unscaledTime : 0.0;
}

void Unique(std::set<std::string, std::less<>>& seen, const std::string& name, const char* what) {
    if (name.empty()) throw std::invalid_argument(std::string("audio mixer ") + what + " without a name");
    if (!seen.insert(name).second)
        throw std::invalid_argument(std::string("audio mixer has two ") + what + "s named \"" + name + "\"");
}

}  // namespace

AudioMixerGroup* AudioMixerGroup::parent() const {
    const int p = mixer_->def_.groups[index_].parent;
    return p < 0 ? nullptr : mixer_->groups_[p].get();
}

float AudioMixerGroup::volume() const { return mixer_->GroupVolume(index_); }

// Multiplies the gains from this group up to the root: a gain of 0.5 under a parent at 0.5 gives
// 0.25. The walk ends because Validate makes parent indices smaller than the child's.
float AudioMixerGroup::gain() const {
    float g = 1.0f;
    for (const AudioMixerGroup* at = this; at; at = at->parent()) g *= DecibelsToGain(at->volume());
    return g;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) { mixer_->StartTransition(index_, timeToReach); }

// Establishes what the rest of the class indexes by without checking: valid parents, valid exposed
// groups, at least one snapshot and one volume per group in each.
void AudioMixer::Validate(const AudioMixerDefinition& def_) {
    if (def_.groups.empty()) throw std::invalid_argument("audio mixer has no groups");
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < def_.groups.size(); ++i) {
        const auto& g = def_.groups[i];
        Unique(seen, g.name, "group");
        if (i == 0 && g.parent != -1) throw std::invalid_argument("the first audio mixer group must be the root");
        if (i > 0 && (g.parent < 0 || g.parent >= static_cast<int>(i)))
            throw std::invalid_argument("audio mixer group \"" + g.name + "\" needs an earlier group as parent");
    }
    // Names must be unique within a kind only, so a group and a parameter may share one.
    seen.clear();
    for (const auto& e : def_.exposed) {
        Unique(seen, e.name, "parameter");
        if (e.group < 0 || e.group >= static_cast<int>(def_.groups.size()))
            throw std::invalid_argument("audio mixer parameter \"" + e.name + "\" names no group");
    }
    if (def_.snapshots.empty()) throw std::invalid_argument("audio mixer has no snapshot");
    seen.clear();
    for (const auto& s : def_.snapshots) {
        Unique(seen, s.name, "snapshot");
        if (s.volumes.size() != def_.groups.size())
            throw std::invalid_argument("audio mixer snapshot \"" + s.name + "\" needs one volume per group");
    }
}

AudioMixer::AudioMixer(std::string name, AudioMixerDefinition definition)
    : Object(std::move(name)), def_(std::move(definition)) {
    // Must run before the rest of the body, which reads snapshot 0. The handles made below refer
    // back to this mixer by position, so their order has to match the definition.
    Validate(def_);
    for (size_t i = 0; i < def_.groups.size(); ++i)
        groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(def_.groups[i].name, *this, int(i))));
    for (size_t i = 0; i < def_.snapshots.size(); ++i)
        snapshots_.push_back(
            std::unique_ptr<AudioMixerSnapshot>(new AudioMixerSnapshot(def_.snapshots[i].name, *this, int(i))));
    overrides_.assign(def_.exposed.size(), 0.0f);
    overridden_.assign(def_.exposed.size(), 0);
    from_ = def_.snapshots[0].volumes;
}

AudioMixer::~AudioMixer() = default;

// Climbs to the root and prepends each parent: SFX under Master becomes Master/SFX.
std::string AudioMixer::PathOf(int groupIndex) const {
    std::string path = def_.groups[groupIndex].name;
    for (int p = def_.groups[groupIndex].parent; p >= 0; p = def_.groups[p].parent)
        path = def_.groups[p].name + "/" + path;
    return path;
}

// Matches anywhere in the path, so the root's name also returns the groups below it, in definition
// order.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (size_t i = 0; i < groups_.size(); ++i)
        if (PathOf(static_cast<int>(i)).find(subPath) != std::string::npos) out.push_back(groups_[i].get());
    return out;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& s : snapshots_)
        if (s->name() == name) return s.get();
    return nullptr;
}

const AudioMixerDefinition::Exposed* AudioMixer::FindExposed(std::string_view name, size_t* index) const {
    for (size_t i = 0; i < def_.exposed.size(); ++i)
        if (def_.exposed[i].name == name) {
            if (index) *index = i;
            return &def_.exposed[i];
        }
    return nullptr;
}

// The override is kept apart from the snapshots, so it holds through transitions until ClearFloat.
// The value is stored without a range check.
bool AudioMixer::SetFloat(std::string_view name, float value) {
    size_t i = 0;
    if (!FindExposed(name, &i)) return false;
    overrides_[i] = value;
    overridden_[i] = 1;
    return true;
}

// Reads the group's effective volume, not the stored override, so without an override it follows
// the snapshots.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const auto* e = FindExposed(name);
    if (!e) return false;
    value = GroupVolume(e->group);
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    size_t i = 0;
    if (!FindExposed(name, &i)) return false;
    overridden_[i] = 0;
    return true;
}

// Moving from 0 to -20 over 2 seconds, 0.5 seconds in gives t = 0.25 and a volume of -5. A
// duration of 0 returns the target at once and avoids dividing by zero.
float AudioMixer::SnapshotVolume(int groupIndex) const {
    const float to = def_.snapshots[target_].volumes[groupIndex];
    if (duration_ <= 0) return to;
    const double t = std::clamp((Now() - start_) / duration_, 0.0, 1.0);
    const float from = from_[groupIndex];
    return from + static_cast<float>(t) * (to - from);
}

float AudioMixer::GroupVolume(int groupIndex) const {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(groups_.size()))
        throw std::out_of_range("audio mixer group index out of range");
    // Searched from the back: if parameters 0 and 1 both drive a group and both are set, parameter
    // 1 wins, even when 0 was set later.
    for (size_t i = def_.exposed.size(); i-- > 0;)
        if (overridden_[i] && def_.exposed[i].group == groupIndex) return overrides_[i];
    return SnapshotVolume(groupIndex);
}

void AudioMixer::StartTransition(int snapshot, float seconds) {
    std::vector<float> now(groups_.size());
    // Samples the running blend before the target, start and duration change, since SnapshotVolume
    // reads all of them. A transition interrupted halfway from 0 to -20 thus continues from -10
    // without a jump. Overrides are left out, so clearing one later does not reveal its value in
    // the blend.
    for (size_t i = 0; i < groups_.size(); ++i) now[i] = SnapshotVolume(static_cast<int>(i));
    from_ = std::move(now);
    target_ = snapshot;
    start_ = Now();
    // Negative and NaN times also end up as 0, an immediate switch.
    duration_ = seconds > 0 ? seconds : 0;
}

}  // namespace Engine
