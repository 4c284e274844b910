#pragma once
// ParticleSystem: a headless particle emitter. The main module (duration, loop, simulation
// speed, start delay and start lifetime) drives a playback clock; while emitting it adds
// rateOverTime particles per simulated second, each living its start lifetime.
//
// Play starts after the start delay (read once per play); a non-looping system stops emitting
// at the end of its duration and stops once its last particle died. Stop ends emission at once;
// with StopEmittingAndClear the particles go too. Simulated time is game time times the
// simulation speed. With useAutoRandomSeed every play from a stop picks a new seed, else
// randomSeed is used, so a restart repeats the same particles.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/particles/min_max_curve.h"
#include "engine/render/mesh.h"

namespace Engine {

class TypeRegistry;

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem final : public Behaviour {
public:
    float duration() const { return duration_; }
    void SetDuration(float seconds);  // at least 0.05
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float simulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float speed);  // at least 0; NaN reads as 0
    const MinMaxCurve& startDelay() const { return startDelay_; }
    void SetStartDelay(MinMaxCurve delay) { startDelay_ = std::move(delay); }
    const MinMaxCurve& startLifetime() const { return startLifetime_; }
    void SetStartLifetime(MinMaxCurve lifetime) { startLifetime_ = std::move(lifetime); }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    float rateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float rate);  // at least 0
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);  // at least 0
    uint32_t randomSeed() const { return randomSeed_; }
    void SetRandomSeed(uint32_t seed) { randomSeed_ = seed; }
    bool useAutoRandomSeed() const { return useAutoRandomSeed_; }
    void SetUseAutoRandomSeed(bool automatic) { useAutoRandomSeed_ = automatic; }

    // Playback position in seconds, 0..duration (0 while stopped and during the start delay).
    float time() const { return time_; }
    void SetTime(float seconds);
    bool isPlaying() const { return state_ == State::Playing; }

    // The mesh the shape module emits from (none: the default shape).
    Mesh* shapeMesh() const { return shapeMesh_.Get(); }
    void SetShapeMesh(Mesh* mesh) { shapeMesh_ = mesh; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Stopped and no particle left.
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // `withChildren`: also every particle system below this object, inactive ones included.
    // Play resumes a paused system and does nothing to a playing one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Runs `seconds` of game time at once (from the start with the present seed when
    // `restart`), then leaves the system paused; Play continues from there.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    // One step of `seconds` of game time (the frame does this in Update).
    void Advance(double seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend void RegisterParticleTypes(TypeRegistry& registry);
    enum class State { Stopped, Playing, Paused };
    struct Particle {
        float age;
        float lifetime;
    };

    template <class F>
    void ForTree(bool withChildren, F&& apply);
    void PlayOne();
    void StopOne(ParticleSystemStopBehavior behavior);
    void Restart();
    float Random01();
    float EffectiveDuration() const { return duration_ > 0.05f ? duration_ : 0.05f; }

    // Main module and emission (authored).
    float duration_ = 5;
    bool loop_ = true;
    float simulationSpeed_ = 1;
    MinMaxCurve startDelay_{0.0f};
    MinMaxCurve startLifetime_{5.0f};
    bool playOnAwake_ = true;
    float rateOverTime_ = 10;
    int maxParticles_ = 1000;
    uint32_t randomSeed_ = 0;
    bool useAutoRandomSeed_ = true;

    // Playback.
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    Ref<Mesh> shapeMesh_;
    double delayLeft_ = 0;
    double emitDebt_ = 0;
    uint64_t random_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace Engine
