/*
 * Keeps the books on playing sounds while a derived mixer makes them heard. Play asks Start for
 * output and records a state per voice if that succeeds; Advance then moves the clocks and fades
 * by game time and ends voices through Stop, which calls Halt and drops the state. Voice ids
 * without a state are ignored, or answered with 0 or false. Load shares decoded clips through weak
 * pointers, so the voices and other holders keep a clip alive, not the cache. The choice of mixer
 * is process-wide, and SetCurrent, SetOpening and Current change its three variables together.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/audio/VirtualMixer.h"
#include "engine/core/AssetFile.h"
#include "engine/core/Log.h"

namespace engine::audio {

namespace {
Mixer* current = nullptr;
std::function<Mixer*()> takeOpening;
std::function<bool()> openingReady;
float Clamp01(float _v) {
    return std::clamp(_v, 0.f, 1.f);
}
} // namespace

Mixer& Mixer::Current() {
    static VirtualMixer fallback;
    if (takeOpening) {
        // The function is moved out and both slots are cleared before the call, so it runs once,
        // and a nested Current() during it gets the fallback instead of calling it again.
        auto take = std::move(takeOpening);
        takeOpening = nullptr, openingReady = nullptr;
        current = take();
    }
    // A null from the opening function also ends here, so callers get the virtual mixer and need
    // no null check.
    return current ? *current : fallback;
}

void Mixer::SetCurrent(Mixer* _mixer) {
    takeOpening = nullptr, openingReady = nullptr;
    current = _mixer;
}

void Mixer::SetOpening(std::function<Mixer*()> _take, std::function<bool()> _ready) {
    current = nullptr;
    takeOpening = std::move(_take);
    openingReady = std::move(_ready);
}

Mixer* Mixer::IfOpened() {
    // Asking openingReady first matters because Current() would call takeOpening, which may wait.
    if (takeOpening && openingReady && !openingReady()) return nullptr;
    return &Current();
}

ClipPtr Mixer::Load(const std::string& _assetPath) {
    auto cached = cache_.find(_assetPath);
    // An entry whose clip has expired falls through and is decoded again, then overwritten below.
    if (cached != cache_.end())
        if (auto clip = cached->second.lock()) return clip;
    std::string file = ResolveAssetFile(contentRoot_, _assetPath, {".ogg", ".wav"});
    if (file.empty()) {
        Log::Warning("sound not found: [" + _assetPath + "]");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = AssetName(_assetPath);
    clip->path = _assetPath;
    if (!Decode(*clip, file)) {
        Log::Warning("sound unreadable: [" + file + "]");
        return nullptr;
    }
    cache_[_assetPath] = clip;
    return clip;
}

std::vector<std::string> Mixer::ForgetFiles(const std::vector<std::string>& _files) {
    namespace fs = std::filesystem;
    // Both sides are normalised as text, so "a/../b.ogg" and "b.ogg" below the root compare equal.
    std::set<fs::path> changed;
    for (auto& f : _files)
        changed.insert((fs::path(contentRoot_) / f).lexically_normal());
    std::vector<std::string> forgotten;
    for (auto it = cache_.begin(); it != cache_.end();) {
        std::string file = ResolveAssetFile(contentRoot_, it->first, {".ogg", ".wav"});
        if (!file.empty() && changed.count(fs::path(file).lexically_normal())) {
            forgotten.push_back(it->first);
            // Only the cache entry goes: voices and other holders keep the old clip, while the
            // next Load decodes the file anew.
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    return forgotten;
}

Voice Mixer::Play(const ClipPtr& _clip, float _volume, bool _loop) {
    if (!_clip) return 0;
    // The id is used up even when Start fails.
    Voice voice = nextVoice_++;
    float volume = Clamp01(_volume);
    if (!Start(voice, *_clip, volume, _loop)) return 0;
    VoiceState state;
    state.clip = _clip;
    state.volume = volume;
    state.loop = _loop;
    voices_[voice] = std::move(state);
    return voice;
}

Mixer::VoiceState* Mixer::Find(Voice _voice) {
    auto it = voices_.find(_voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const Mixer::VoiceState* Mixer::Find(Voice _voice) const {
    auto it = voices_.find(_voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void Mixer::Stop(Voice _voice) {
    if (!Find(_voice)) return;
    Halt(_voice);
    voices_.erase(_voice);
}

void Mixer::StopAll() {
    // Ids are copied first because Stop erases from voices_, which would invalidate the loop's
    // iterator.
    std::vector<Voice> all;
    for (auto& [voice, state] : voices_)
        all.push_back(voice);
    for (Voice v : all)
        Stop(v);
}

bool Mixer::IsPlaying(Voice _voice) const {
    // The output may have ended a voice that Advance has not yet removed, so having a state is not
    // enough.
    return Find(_voice) && !OutputEnded(_voice);
}

double Mixer::Position(Voice _voice) const {
    auto* v = Find(_voice);
    return v && !OutputEnded(_voice) ? v->position : 0;
}

void Mixer::SetVolume(Voice _voice, float _volume) {
    auto* v = Find(_voice);
    if (!v) return;
    // Cancelling the fade also cancels its stopAtEnd, which Advance reads only while fading.
    v->fading = false;
    v->volume = Clamp01(_volume);
    ApplyVolume(_voice, v->volume);
}

float Mixer::Volume(Voice _voice) const {
    auto* v = Find(_voice);
    return v ? v->volume : 0;
}

void Mixer::SetLoop(Voice _voice, bool _loop) {
    if (auto* v = Find(_voice)) v->loop = _loop;
}

void Mixer::Fade(Voice _voice, float _target, float _seconds, bool _stopAtEnd) {
    auto* v = Find(_voice);
    if (!v) return;
    // Handled at once, so that Advance never divides by a zero fadeTime.
    if (_seconds <= 0) {
        SetVolume(_voice, _target);
        if (_stopAtEnd) Stop(_voice);
        return;
    }
    v->fading = true;
    // Starting from the present volume lets a new fade replace a running one without a jump.
    v->fadeFrom = v->volume;
    v->fadeTo = Clamp01(_target);
    v->fadeTime = _seconds;
    v->fadeElapsed = 0;
    v->stopAtEnd = _stopAtEnd;
}

bool Mixer::IsFading(Voice _voice) const {
    auto* v = Find(_voice);
    return v && v->fading;
}

void Mixer::Advance(double _dt) {
    if (paused_ || _dt <= 0) return;
    // Voices to end are gathered here and stopped after the loop, since Stop erases from the map
    // being walked.
    std::vector<Voice> ended;
    for (auto& [voice, v] : voices_) {
        if (OutputEnded(voice)) {
            ended.push_back(voice);
            continue;
        }
        double length = v.clip->length;
        v.position += _dt;
        // Frame steps add up with rounding: k/60 s should end a clip of exactly that length.
        if (v.position + 1e-6 >= length) {
            // With a length of 2 s, a position of 2.01 wraps to about 0.01. A zero length must not
            // reach fmod, so such a voice is treated as not looping.
            if (v.loop && length > 0) {
                v.position = std::fmod(v.position + 1e-6, length);
            } else if (!ClockEndsVoices()) {
                v.position = length; // the output ends it when it is done
            } else {
                ended.push_back(voice);
                continue;
            }
        }
        if (v.fading) {
            v.fadeElapsed += _dt;
            // Capped at 1 so a long frame cannot overshoot: from 1 to 0 over 2 s, 0.5 s gives t =
            // 0.25 and volume 0.75, and 3 s gives 0.
            double t = std::min(1.0, v.fadeElapsed / v.fadeTime);
            v.volume = float(v.fadeFrom + (v.fadeTo - v.fadeFrom) * t);
            ApplyVolume(voice, v.volume);
            if (t >= 1) {
                v.fading = false;
                if (v.stopAtEnd) ended.push_back(voice);
            }
        }
    }
    for (Voice voice : ended)
        Stop(voice);
}

void Mixer::SetPaused(bool _paused) {
    if (paused_ == _paused) return;
    paused_ = _paused;
    ApplyPause(_paused);
}

} // namespace engine::audio
