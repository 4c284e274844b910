#pragma once
// AudioMixer: a tree of groups with a volume in decibels each, named exposed parameters that
// drive group volumes, and snapshots (a volume per group) with timed transitions.
//
// A group's volume is its exposed parameter's value while one is set (SetFloat), else the
// snapshot state: the active snapshot's value, or the blend of a running transition. Transitions
// run in unscaled time and are evaluated when read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
public:
    AudioMixer* audioMixer() const { return mixer_; }
    AudioMixerGroup* parent() const;
    // Present volume in decibels.
    float volume() const;
    // Linear gain of this group and its ancestors.
    float gain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, AudioMixer& mixer, int index) : Object(std::move(name)), mixer_(&mixer), index_(index) {}
    AudioMixer* mixer_;
    int index_;
};

class AudioMixerSnapshot final : public Object {
public:
    AudioMixer* audioMixer() const { return mixer_; }
    // Moves the mixer's groups to this snapshot's volumes over `timeToReach` seconds (<= 0: at once).
    void TransitionTo(float timeToReach);

private:
    friend class AudioMixer;
    AudioMixerSnapshot(std::string name, AudioMixer& mixer, int index) : Object(std::move(name)), mixer_(&mixer), index_(index) {}
    AudioMixer* mixer_;
    int index_;
};

struct AudioMixerDefinition {
    struct Group {
        std::string name;
        int parent = -1;  // index of an earlier group; -1 for the root
    };
    struct Exposed {
        std::string name;
        int group = 0;
    };
    struct Snapshot {
        std::string name;
        std::vector<float> volumes;  // one per group, decibels
    };
    std::vector<Group> groups;       // groups[0] is the root ("Master")
    std::vector<Exposed> exposed;
    std::vector<Snapshot> snapshots;  // snapshots[0] is active at start
};

class AudioMixer final : public Object {
public:
    // Throws std::invalid_argument for an empty group list, a second root, a parent that is not
    // an earlier group, duplicate group, parameter or snapshot names, a parameter naming no group,
    // no snapshot, or a snapshot without one volume per group.
    AudioMixer(std::string name, AudioMixerDefinition definition);
    ~AudioMixer() override;
    // The constructor's checks alone.
    static void Validate(const AudioMixerDefinition& definition);

    AudioMixerGroup* masterGroup() const { return groups_.front().get(); }
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    // Groups whose path from the root ("Master/Music/Bgm") contains `subPath`, in tree order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerGroup* FindGroup(std::string_view name) const;  // exact name; nullptr when absent
    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    AudioMixerSnapshot* activeSnapshot() const { return snapshots_[target_].get(); }

    // Exposed parameters. False when the mixer exposes no parameter of that name.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);  // back to snapshot control

    float GroupVolume(int groupIndex) const;

private:
    friend class AudioMixerGroup;
    friend class AudioMixerSnapshot;
    void StartTransition(int snapshot, float seconds);
    float SnapshotVolume(int groupIndex) const;
    const AudioMixerDefinition::Exposed* FindExposed(std::string_view name, size_t* index = nullptr) const;
    std::string PathOf(int groupIndex) const;

    AudioMixerDefinition def_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<float> overrides_;  // per exposed parameter
    std::vector<char> overridden_;
    std::vector<float> from_;        // snapshot state when the transition started
    int target_ = 0;
    double start_ = 0;
    double duration_ = 0;
};

}  // namespace Engine
