/*
 * Plays a component's clip on a mixer voice and drives the mixer once a frame. A voice of 0 means
 * none, so volume and loop changes are then only stored for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Content.h"
#include "engine/core/TypeRegistry.h"

namespace engine::audio {

ClipPtr AudioSource::Clip() {
    if (!clipLoaded_) {
        // Set before loading, so a failed load is not retried on each call; ReloadClip clears it.
        clipLoaded_ = true;
        if (!clipPath_.empty() && !clip_) clip_ = Mixer::Current().Load(clipPath_);
    }
    return clip_;
}

void AudioSource::SetClip(ClipPtr _clip) {
    clip_ = std::move(_clip);
    clipLoaded_ = true;
    // The path follows the clip, so a later ReloadClip finds the same file; a null clip empties
    // it.
    clipPath_ = clip_ ? clip_->path : std::string();
}

void AudioSource::Play() {
    Stop();
    voice_ = Mixer::Current().Play(Clip(), volume_, loop_);
}

void AudioSource::Stop() {
    if (voice_) Mixer::Current().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    return voice_ && Mixer::Current().IsPlaying(voice_);
}

float AudioSource::Time() const {
    return voice_ ? float(Mixer::Current().Position(voice_)) : 0.f;
}

void AudioSource::SetVolume(float _volume) {
    // Out-of-range values are clamped: 1.5 is stored as 1.
    volume_ = std::clamp(_volume, 0.f, 1.f);
    if (voice_) Mixer::Current().SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool _loop) {
    loop_ = _loop;
    if (voice_) Mixer::Current().SetLoop(voice_, _loop);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSystem::OnFrameEnd() {
    // A device still opening has nothing playing yet: the frame does not wait for it.
    Mixer* mixer = Mixer::IfOpened();
    if (!mixer) return;
    // The pause state goes first, so this frame's Advance already runs under it.
    mixer->SetPaused(world_.GetTime().paused);
    mixer->Advance(world_.GetTime().deltaTime);
}

void Install(World& _world) {
    RegisterTypes(_world.GetContent().Registry());
    Mixer::Current().SetContentRoot(_world.GetContent().Root());
    // Installing twice adds no second system, which would advance the mixer twice a frame.
    if (!_world.GetSystem<AudioSystem>()) _world.AddSystem(std::make_shared<AudioSystem>(_world));
}

void RegisterTypes(TypeRegistry& _registry) {
    _registry.Register<AudioSource>();
}

} // namespace engine::audio
