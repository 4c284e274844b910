/*
 * Keeps a playback clock for a clip: Play rewinds and starts it, Update adds unscaled frame time
 * until the clip's length is reached, and Stop rewinds without raising the event.
 */
#include "engine/video/video_player.h"

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/core/time.h"
#include "engine/types/type_registry.h"

namespace Engine {

double VideoPlayer::length() const {
    const VideoClip* c = clip.Get();
    return c ? c->length : 0;
}

void VideoPlayer::Play() {
    if (!clip.Get()) return;
    playing_ = true;
    time_ = 0;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (!playing_) return;
    const VideoClip* c = clip.Get();
    // The clip can go away during playback; the player then stops without raising
    // loopPointReached.
    if (!c) {
        playing_ = false;
        return;
    }
    if (c->broken) return;
    time_ += Time::unscaledDeltaTime();
    if (time_ < c->length) return;
    // The clock is pinned to the length and playing_ cleared before the event, so a listener that
    // calls Play restarts the clip and nothing here undoes it.
    time_ = c->length;
    playing_ = false;
    loopPointReached.Invoke(this);
}

void RegisterVideoTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterContentTypes(registry);
    if (registry.Of<VideoPlayer>()) return;
    registry.Register<VideoClip, SettingsAsset>("Engine.VideoClip")
        .Field("length", &VideoClip::length)
        .Field("broken", &VideoClip::broken);
    registry.Register<VideoPlayer, Behaviour>("Engine.VideoPlayer")
        .Field("clip", &VideoPlayer::clip)
        .Field("playOnAwake", &VideoPlayer::playOnAwake);
}

}  // namespace Engine
