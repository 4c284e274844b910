#pragma once
// AudioHandler: the caller's grip on one playing sound. It asks the pool for an instance of its
// audio asset, places and configures the instance's source when it arrives, plays it, stops it
// after its length or with a fade, and hands the instance back to the pool.
// Make handles with AudioHandler::Create<H>(...): the pool request starts once the handle is
// owned by a shared_ptr.
//
// A disposed handle no longer touches its former instance: Stop, SetVolume and SetPitch do
// nothing and its ducking focus is released exactly once.
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "kestrune/audio/service/audio_types.h"
#include "kestrune/audio/settings/mixer_group_type.h"
#include "kestrune/core/base/coroutine_types.h"
#include "kestrune/resources/pool/pool_object_container.h"

namespace Kestrune::Audio {

struct AudioPlayRequest {
    int audioId = 0;
    Engine::Transform* parent = nullptr;
    Engine::Vector3 offset = Engine::Vector3::zero;
    bool loop = false;
    bool triggerFocus = false;
    float lifeTime = 0;
    float fadeSpeed = -1;  // negative: the settings' default
    float pitch = 1;
    OnLoadCallback onLoadCallback;
};

class AudioHandler : public Resource::Pool::PoolObjectContainer<Engine::AudioSource> {
public:
    static constexpr float IDLE_LIFETIME = 30.0f;

    // A request the pool service refuses is logged; the handle then stays in Prepare.
    template <class H>
    static std::shared_ptr<H> Create(const AudioPlayRequest& request, std::string nameFormat) {
        auto handler = std::shared_ptr<H>(new H(request, std::move(nameFormat)));
        handler->Request();
        return handler;
    }

    int audioId() const { return key; }
    bool isPlaying() const;
    float length() const { return _length; }
    AudioState state() const { return _state; }
    void SetState(AudioState state) { _state = state; }

    // Fades out (disposing at the end), or disposes at once when `immediate`, when the instance
    // has not arrived or is not playing, or when the fade speed is 0 or not finite.
    virtual void Stop(bool immediate);
    void Stop(float fadeSpeed);
    // Ignored for looping handles; else stored and applied to the source (a volume given
    // before the instance arrives, 0 included, is applied on arrival).
    void SetVolume(float volume);
    void SetPitch(float pitch);

    Engine::Vector3 offset;
    bool loop;

protected:
    AudioHandler(const AudioPlayRequest& request, std::string nameFormat);

    void OnLoaded(Engine::AudioSource* source) override;
    void OnDispose() override;

    // Takes, stops, places and routes the source (to `group` when it has none), enters the
    // ducking focus and records the instance's volume. False (and disposed) when the instance
    // carries no source.
    bool Prepare(Engine::AudioSource* source, Engine::AudioMixerGroup* group);
    void Request();
    void ApplyVolumeGivenEarly();
    void StartTimedStop();
    void StartFade(bool in);
    void StopRoutine();
    // Activates and plays the instance; the state becomes Playing when `playing`; then the
    // load callback (its failure is logged).
    void Started(bool playing);
    // The fade speed to use: `_fadeSpeed`, or the settings' default when it is finite and negative.
    float FadeSpeed() const;

    AudioState _state = AudioState::Prepare;
    bool _focus;
    float _originalVolume = 0;
    float _currentVolume = 0;
    bool _volumeGiven = false;
    float _lifeTime;
    float _length = 0;
    float _pitch;
    Engine::Ref<Engine::Transform> _parent;
    Engine::Ref<Engine::AudioSource> _audio;
    CoroutineInfoPtr _playRoutine;
    OnLoadCallback _onLoadCallback;
    float _fadeSpeed;

private:
    friend class AudioFade;
    std::weak_ptr<AudioHandler> Weak();

    bool _focusEntered = false;
    MixerGroupType _focusType = MixerGroupType::Master;
};

using AudioHandlerPtr = std::shared_ptr<AudioHandler>;

// Music: looping music fades in instead of a timed stop; non-looping music stops at once.
class MusicAudioHandler final : public AudioHandler {
public:
    void Stop(bool immediate) override;
    using AudioHandler::Stop;

protected:
    void OnLoaded(Engine::AudioSource* source) override;

private:
    friend class AudioHandler;
    using AudioHandler::AudioHandler;
};

// Sound effects: the base behaviour.
class SoundAudioHandler final : public AudioHandler {
private:
    friend class AudioHandler;
    using AudioHandler::AudioHandler;
};

// Voice lines: routed to the "Voice" group by name. The state stays Prepare while the line plays.
class VoiceAudioHandler final : public AudioHandler {
protected:
    void OnLoaded(Engine::AudioSource* source) override;

private:
    friend class AudioHandler;
    using AudioHandler::AudioHandler;
};

}  // namespace Kestrune::Audio
