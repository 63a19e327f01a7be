/*
 * Plays sound effects and music on audio sources taken from the scene. OnCreate fills two name
 * tables, and later calls look their source up there, so a play before it finds nothing. An effect
 * is played on a copy of its template, which a routine destroys after the clip's length; music
 * plays on the slot's own source. A fade is a routine with an entry in bgmFade, and that entry is
 * how UpdateVolume changes a fade's volume midway and how a new call for the slot ends it.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "data/OptionData.h"
#include "engine/audio/Mixer.h"
#include "engine/ui/UiSystem.h"

namespace game {

using engine::audio::AudioSource;

namespace {

// The sources below a content folder, by object name without its prefix. A name no longer than the
// prefix cannot be called and a second source of one name would never sound: both are content faults.
void IndexSources(engine::World& _world, const char* _path, size_t _prefix,
                  std::map<std::string, engine::Ref<AudioSource>>& _table) {
    engine::SceneObject* folder = _world.FindPath(_path);
    if (!folder) {
        Debug::LogError(std::string("sound folder not found: [") + _path + "]");
        return;
    }
    // The prefix is cut by length alone, its letters are not checked: with 3, "SE_Click" is stored
    // as "Click", and "SE_" itself is skipped.
    for (auto* source : folder->GetComponentsInChildren<AudioSource>(true)) {
        const std::string& objectName = source->Object()->Name();
        if (objectName.size() <= _prefix) {
            Debug::LogWarning("sound name too short, skipped: [" + objectName + "]");
            continue;
        }
        if (!_table.emplace(objectName.substr(_prefix), source).second)
            Debug::LogWarning("sound name used twice, the first is kept: [" + objectName + "]");
    }
}

float Clamp01(float _v) {
    return std::clamp(_v, 0.0f, 1.0f);
}

// The live source of that name, or none after logging the failure line.
AudioSource* Lookup(const std::map<std::string, engine::Ref<AudioSource>>& _table, const std::string& _name,
                    const std::string& _failure) {
    auto it = _table.find(_name);
    if (it != _table.end() && it->second) return it->second.get();
    Debug::LogError(_failure);
    return nullptr;
}

} // namespace

// Percent becomes a factor, so 70 gives 0.7. The volumes are static and are set even while there
// is no manager; UpdateVolume then has no source to change.
void AudioManager::ApplyOptions(const Options& _options) {
    bgmVolume = float(_options.bgm) / 100.0f;
    seVolume = float(_options.se) / 100.0f;
    UpdateVolume();
}

void AudioManager::OnCreate() {
    auto& world = GetWorld();
    world.MarkPersistent(Object());
    IndexSources(world, "/System/Sounds/SE", 3, seSources);
    IndexSources(world, "/System/Sounds/BGM", 2, bgmSources);
    instance.Reset(Object()->FindChild("Instance"));
    if (!instance) Debug::LogWarning("AudioManager has no Instance child; effects play on its own object");
    // This overwrites the static volumes, so those from ApplyOptions last only if it is called
    // after this.
    masterVolume = 1.0f;
    bgmVolume = 0.7f;
    seVolume = 1.0f;
}

// ---- effects

AudioSource* AudioManager::GetSEAudioSource(const std::string& _seName) {
    // An empty name or "None" means no effect was chosen, so it gives null without an error in the
    // log.
    if (_seName.empty() || _seName == "None") return nullptr;
    auto* self = Instance();
    return self ? Lookup(self->seSources, _seName, "failed: play se " + _seName + "\n") : nullptr;
}

AudioSource* AudioManager::PlaySE(const std::string& _seName, float _volume) {
    return PlaySE(_seName, nullptr, _volume);
}

// Null means nothing was started. _parent only gives the starting position: the copy hangs below
// the holder and does not follow _parent when it moves.
AudioSource* AudioManager::PlaySE(const std::string& _seName, const engine::SceneObject* _parent,
                                  float _volume) {
    if (seVolume <= 0) return nullptr;
    AudioSource* templ = GetSEAudioSource(_seName);
    if (!templ) return nullptr;
    // Needs no null check, as GetSEAudioSource gives a template only when there is an instance.
    auto* self = Instance();
    // Must come before the lookup, or an effect of an earlier frame would swallow this request. A
    // second request in the same frame gets the first one's source, and its own volume and
    // position are not used.
    self->ForgetEarlierFrames();
    if (auto it = self->playSeBuffer.find(_seName); it != self->playSeBuffer.end() && it->second)
        return it->second.get();

    auto& world = self->GetWorld();
    engine::SceneObject* holder = instance ? instance.get() : self->Object();
    engine::SceneObject* copy = world.Instantiate(*templ->Object(), holder);
    if (!copy) return nullptr;
    copy->SetActive(true); // a template kept inactive in the content still sounds when played
    engine::Vec2 at = _parent ? engine::ui::WorldPosition(_parent) : engine::Vec2{0, 0};
    copy->localPosition = {at.x, at.y, 0};
    copy->localScale = {1, 1, 1};

    auto* source = copy->GetComponent<AudioSource>();
    // A loud request is cut at full volume: 0.8 * 1.5 * 1.0 = 1.2 becomes 1.
    source->SetVolume(Clamp01(seVolume * _volume * masterVolume));
    source->Play();
    // A looping effect has no end to wait for, so no routine destroys it; the returned source is
    // the caller's hold on it.
    if (!source->Loop()) {
        auto clip = source->Clip();
        self->StartRoutine(self->DestroyAfter(copy, clip ? clip->length : 0.0), "DestroySE");
    }
    self->playSeBuffer[_seName] = source;
    return source;
}

void AudioManager::ForgetEarlierFrames() {
    uint64_t frame = engine::wait::CurrentFrame(&GetWorld());
    if (frame == bufferFrame_) return;
    bufferFrame_ = frame;
    playSeBuffer.clear();
}

// The copy is held by Ref because it may be gone before the wait is over; then there is nothing
// left to destroy.
engine::Routine AudioManager::DestroyAfter(engine::Ref<engine::SceneObject> _copy, double _seconds) {
    co_await engine::wait::Seconds(_seconds);
    if (auto* copy = _copy.get()) GetWorld().Destroy(copy);
}

// ---- music

AudioSource* AudioManager::GetBGMAudioSource(const std::string& _slot) {
    auto* self = Instance();
    return self ? Lookup(self->bgmSources, _slot, "failed: play bgm slot:" + _slot + "\n") : nullptr;
}

namespace {
// Music set by PlayBGM is named by its path below "Sounds/BGM/", which may have folders of its own.
bool IsMusic(const engine::audio::ClipPtr& _clip, const std::string& _name) {
    return _clip && (_clip->name == _name || _clip->path == "Sounds/BGM/" + _name);
}
} // namespace

bool AudioManager::PlayBGM(const std::string& _slot, const std::string& _bgm_name, bool _loop, float _volume,
                           float _fade_time, bool _force) {
    AudioSource* source = GetBGMAudioSource(_slot);
    if (!source) return false;
    // The call then changes nothing: loop, volume and a running fade stay as they are. _force gets
    // past this.
    if (!_force && IsMusic(source->Clip(), _bgm_name)) return true;
    auto* self = Instance();
    // Has to come before the new clip is played: ending a fade-out stops the source, which would
    // silence the new music.
    self->StopFadeCoroutine(_slot);
    source->SetLoop(_loop);
    source->SetClip(engine::audio::Mixer::Current().Load("Sounds/BGM/" + _bgm_name));
    const float volume = bgmVolume * _volume * masterVolume;
    const std::string& objectName = source->Object()->Name();
    if (_fade_time <= 0) {
        source->SetVolume(volume);
        source->Play();
        Debug::Log("play bgm :" + objectName + " :" + _bgm_name);
    } else {
        self->StartFadePlay(_slot, source, volume, _fade_time);
        Debug::Log("play bgm(fade) :" + objectName + " :" + _bgm_name);
    }
    return true;
}

// Plays the clip the slot already holds, and fails if it has none. _volume counts only with a
// fade; without one the source keeps the volume it has.
bool AudioManager::RestartBGM(const std::string& _slot, float _volume, float _fade_time) {
    AudioSource* source = GetBGMAudioSource(_slot);
    if (!source || !source->Clip()) return false;
    auto* self = Instance();
    self->StopFadeCoroutine(_slot);
    const std::string& objectName = source->Object()->Name();
    if (_fade_time <= 0) {
        source->Play();
        Debug::Log("restart bgm :" + objectName);
    } else {
        self->StartFadePlay(_slot, source, bgmVolume * _volume * masterVolume, _fade_time);
        Debug::Log("restart bgm(fade) :" + objectName);
    }
    return true;
}

bool AudioManager::StopBGM(const std::string& _slot, float _fade_time) {
    AudioSource* source = GetBGMAudioSource(_slot);
    if (!source) return false;
    Debug::Log("stop bgm :" + source->Object()->Name() + "\n");
    if (_fade_time <= 0) {
        source->Stop(); // a running fade of the slot goes on, on the stopped source
    } else {
        Instance()->StartFadeStop(_slot, source, _fade_time);
    }
    return true;
}

// Only music is changed here. An effect gets its volume once, in PlaySE.
void AudioManager::UpdateVolume() {
    auto* self = Instance();
    if (!self) return;
    for (auto& [slot, source] : self->bgmSources)
        if (source) source->SetVolume(bgmVolume * masterVolume);
    // A running fade goes on towards (or gives back after its stop) the new volume, not the old one.
    for (auto& [slot, fade] : self->bgmFade)
        fade.cacheVoludme = bgmVolume * masterVolume;
}

float AudioManager::FadeVolume(const std::string& _slot, bool _isPlay, float _started) const {
    auto it = bgmFade.find(_slot);
    return it != bgmFade.end() && it->second.isPlay == _isPlay ? it->second.cacheVoludme : _started;
}

bool AudioManager::IsFading(const std::string& _slot) {
    auto* self = Instance();
    if (!self) return false;
    auto it = self->bgmFade.find(_slot);
    // A fade stopped with the manager's object is over, whatever the table still says.
    return it != self->bgmFade.end() && it->second.coroutine.IsRunning();
}

// ---- fades

void AudioManager::StopFadeCoroutine(const std::string& _slot) {
    auto it = bgmFade.find(_slot);
    if (it == bgmFade.end()) return;
    // Copied because erase destroys the entry, which is still needed below.
    FadeInfo fade = it->second;
    bgmFade.erase(it);
    StopRoutine(fade.coroutine);
    if (!fade.isPlay)
        if (auto* audio = fade.audio.get()) {
            audio->Stop();
            audio->SetVolume(fade.cacheVoludme);
        }
}

void AudioManager::StartFadePlay(const std::string& _slot, AudioSource* _audio, float _volume,
                                 float _fade_time) {
    StopFadeCoroutine(_slot);
    auto routine = StartRoutine(FadePlay(_slot, _audio, _volume, _fade_time), "FadePlay");
    // The entry can follow the start because it needs the handle, and the routine waits a frame
    // before it reads or erases the entry.
    bgmFade[_slot] = FadeInfo{true, _audio, _volume, routine};
}

void AudioManager::StartFadeStop(const std::string& _slot, AudioSource* _audio, float _fade_time) {
    StopFadeCoroutine(_slot);
    // Read after StopFadeCoroutine, which may just have given back the full volume; read earlier,
    // the half-faded one would be kept as the volume to restore.
    const float start = _audio->Volume();
    auto routine = StartRoutine(FadeStop(_slot, _audio, _fade_time), "FadeStop");
    bgmFade[_slot] = FadeInfo{false, _audio, start, routine};
}

// The slot is taken by value since the routine outlives the call. _fade_time must be above 0,
// which the callers check, as it is a divisor.
engine::Routine AudioManager::FadePlay(std::string _slot, engine::Ref<AudioSource> _audio, float _volume,
                                       float _fade_time) {
    if (auto* audio = _audio.get()) {
        audio->SetVolume(0);
        audio->Play();
    }
    float elapsed = 0;
    do {
        co_await engine::wait::NextFrame();
        elapsed += float(GetWorld().GetTime().deltaTime);
        // With target 0.7 and 2 seconds, 0.5 seconds in gives 0.7 * 0.25 = 0.175. The target is
        // asked for on each step, so a changed option takes effect midway.
        if (auto* audio = _audio.get())
            audio->SetVolume(FadeVolume(_slot, true, _volume) * Clamp01(elapsed / _fade_time));
    } while (elapsed <= _fade_time);
    co_await engine::wait::NextFrame();
    if (auto* audio = _audio.get()) audio->SetVolume(FadeVolume(_slot, true, _volume));
    bgmFade.erase(_slot);
}

engine::Routine AudioManager::FadeStop(std::string _slot, engine::Ref<AudioSource> _audio, float _fade_time) {
    const float start = _audio ? _audio->Volume() : 0.0f;
    float elapsed = 0;
    do {
        co_await engine::wait::NextFrame();
        elapsed += float(GetWorld().GetTime().deltaTime);
        if (auto* audio = _audio.get())
            audio->SetVolume(FadeVolume(_slot, false, start) * (1 - elapsed / _fade_time));
    } while (elapsed <= _fade_time);
    // The last step overshoots: 2.1 of 2 seconds gives the factor -0.05, so 0 is set before the
    // next frame.
    if (auto* audio = _audio.get()) audio->SetVolume(0);
    co_await engine::wait::NextFrame();
    if (auto* audio = _audio.get()) {
        // Stopped first, so that the restored volume is not heard.
        audio->Stop();
        audio->SetVolume(FadeVolume(_slot, false, start));
    }
    // Erased last, because FadeVolume reads the new volume from this entry.
    bgmFade.erase(_slot);
}

} // namespace game
