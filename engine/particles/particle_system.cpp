/*
 * Runs particle playback as a state machine of stopped, playing and paused. Play and Stop reach
 * one system or a whole subtree through ForTree, and a start from stopped goes through Restart,
 * which resets clock, particles and random stream. Time then moves in Advance, called once per
 * Update or in slices by Simulate. Advance uses up the start delay, ages particles, emits new ones
 * and finally decides whether the system has stopped.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {

namespace {

// Seeds for systems with useAutoRandomSeed; seeded once from the device.
uint32_t NextAutoSeed() {
    static std::mt19937 seeds{std::random_device{}()};
    return static_cast<uint32_t>(seeds());
}

// Longest slice Simulate takes at once, so particles emitted early in a long stretch age.
constexpr double kSimulateSlice = 1.0 / 30.0;

// Rounding slack of the emission count, so 60 frames of 1/60 s at 10 per second emit 10.
constexpr double kEmitTolerance = 1e-9;

// Particles made room for at a play; more grow the store (once per system).
constexpr int kReservedParticles = 1000;

// Depth first, an object before its children. An object holding several systems has apply called
// for each of them.
template <class F>
void VisitSystems(Transform& t, F& apply) {
    for (const auto& c : t.gameObject()->components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) apply(*ps);
    for (Transform* child : t.children()) VisitSystems(*child, apply);
}

}  // namespace

// NaN is tested first because std::max would return it when it is the first argument.
void ParticleSystem::SetDuration(float seconds) { duration_ = std::isnan(seconds) ? 0.05f : std::max(seconds, 0.05f); }

void ParticleSystem::SetSimulationSpeed(float speed) { simulationSpeed_ = std::isnan(speed) ? 0.0f : std::max(speed, 0.0f); }

void ParticleSystem::SetRateOverTime(float rate) { rateOverTime_ = std::isnan(rate) ? 0.0f : std::max(rate, 0.0f); }

void ParticleSystem::SetMaxParticles(int count) { maxParticles_ = std::max(count, 0); }

void ParticleSystem::SetTime(float seconds) {
    time_ = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, EffectiveDuration());
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& apply) {
    if (!withChildren) {
        apply(*this);
        return;
    }
    VisitSystems(*transform(), apply);
}

// The top 53 bits are scaled by 2^-53 to a double below 1, but the cast to float can round up to
// 1.
float ParticleSystem::Random01() {
    // SplitMix64: small, fast and the same on every platform.
    uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0));
}

// The stream must be reseeded before the delay is drawn, as that draw is its first number.
// Particles still alive from an earlier play are removed.
void ParticleSystem::Restart() {
    random_ = randomSeed_;
    particles_.clear();
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles_, 0, kReservedParticles)));
    time_ = 0;
    emitDebt_ = 0;
    emitting_ = true;
    delayLeft_ = std::max(0.0f, startDelay_.Evaluate(0, Random01()));
    state_ = State::Playing;
}

void ParticleSystem::PlayOne() {
    if (state_ == State::Playing) return;
    // Resuming keeps clock, particles and random stream, so it must not reach Restart.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (useAutoRandomSeed_) randomSeed_ = NextAutoSeed();
    Restart();
}

// Without clearing, living particles remain and Advance goes on ageing them although the state is
// Stopped.
void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0;
    delayLeft_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& ps) { ps.StopOne(behavior); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForTree(withChildren, [seconds, restart](ParticleSystem& ps) {
        if (restart || ps.state_ == State::Stopped) ps.Restart();
        // Advance ignores a paused system, so the state has to be Playing during the loop.
        // Negative or non-finite seconds run no slice.
        ps.state_ = State::Playing;
        for (double left = std::isfinite(seconds) ? seconds : 0; left > 0; left -= kSimulateSlice)
            ps.Advance(std::min(left, kSimulateSlice));
        // A non-looping system may have finished during the loop and then stays stopped.
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Advance(double seconds) {
    if (state_ == State::Paused) return;
    if (state_ == State::Stopped && particles_.empty()) return;
    double step = seconds * simulationSpeed_;
    // Written as a negation so that NaN is rejected as well.
    if (!(step > 0)) return;
    // The delay counts in simulated time, and what is left of the step is still used: a delay of
    // 0.2 and a step of 0.5 leave 0.3 to simulate.
    if (state_ == State::Playing && delayLeft_ > 0) {
        const double wait = std::min(delayLeft_, step);
        delayLeft_ -= wait;
        step -= wait;
        if (step <= 0) return;
    }
    for (size_t i = 0; i < particles_.size();) {
        particles_[i].age += static_cast<float>(step);
        if (particles_[i].age >= particles_[i].lifetime) {
            // Fills the gap with the last particle, so order is not kept. The index stays put
            // because the moved particle has not been aged yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (state_ == State::Playing && emitting_) {
        const double length = EffectiveDuration();
        // A non-looping system emits just for the time left: at 4.9 of 5 seconds, a step of 0.5
        // counts as about 0.1.
        const double emitFor = loop_ ? step : std::min(step, length - time_);
        // Fractions carry over between steps: rate 10 with steps of 0.025 adds 0.25 each, giving a
        // particle on every fourth step.
        emitDebt_ += rateOverTime_ * std::max(emitFor, 0.0);
        const float at = static_cast<float>(time_ / length);
        for (; emitDebt_ >= 1 - kEmitTolerance; emitDebt_ -= 1) {
            if (static_cast<int64_t>(particles_.size()) >= maxParticles_) {
                // Dropping the debt at the limit prevents a burst once particles die and make
                // room.
                emitDebt_ = 0;
                break;
            }
            const float lifetime = startLifetime_.Evaluate(at, Random01());
            // A lifetime of zero or less adds no particle but still uses up one unit of debt and
            // one random number.
            if (lifetime > 0) particles_.push_back({0.0f, lifetime});
        }
        const double t = time_ + step;
        if (t < length) {
            time_ = static_cast<float>(t);
        } else if (loop_) {
            // The remainder handles steps longer than a whole duration: 12.5 with length 5 wraps
            // to 2.5.
            time_ = static_cast<float>(std::fmod(t, length));
        } else {
            time_ = static_cast<float>(length);
            emitting_ = false;
        }
    }
    // Looping does not clear emitting_, so a looping system with no particles keeps playing.
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0;
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake_) PlayOne();
}

// Clearing here means that enabling again with playOnAwake_ starts a new play instead of resuming.
void ParticleSystem::OnDisable() { StopOne(ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() { Advance(Time::deltaTime()); }

}  // namespace Engine
