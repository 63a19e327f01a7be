#include "engine/backend/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// Chunks freed after the device is closed would touch a dead mixer; at exit they are simply left.
bool deviceOpen = false;
int ToMixVolume(float _v) {
    return int(std::lround(std::clamp(_v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Shutting the audio subsystem down after a device that would not open can take a tenth of a
// second (the drivers' own teardown): that is not paid at start, but once at the program's end.
struct LeftOpen {
    bool audio = false;
    ~LeftOpen() {
        if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};
LeftOpen leftOpen;
} // namespace

std::unique_ptr<SdlMixer> SdlMixer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Error(std::string("no sound: ") + Mix_GetError());
        Mix_Quit();
        if (leftOpen.audio) SDL_QuitSubSystem(SDL_INIT_AUDIO); // one left open already: keep only that one
        leftOpen.audio = true;
        return nullptr;
    }
    deviceOpen = true;
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    Uint16 format = 0;
    Mix_QuerySpec(&mixer->frequency_, &format, &mixer->channelsOut_);
    mixer->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    mixer->owners_.assign(size_t(Mix_AllocateChannels(32)), 0);
    return mixer;
}

SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    deviceOpen = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::Decode(audio::AudioClip& _clip, const std::string& _file) {
    Mix_Chunk* chunk = Mix_LoadWAV(_file.c_str());
    if (!chunk) {
        Log::Warning(std::string("sound not decoded: ") + Mix_GetError());
        return false;
    }
    double bytesPerSecond = double(frequency_) * channelsOut_ * bytesPerSample_;
    _clip.length = bytesPerSecond > 0 ? float(chunk->alen / bytesPerSecond) : 0.f;
    _clip.data = std::shared_ptr<void>(chunk, [](void* _c) {
        if (deviceOpen) Mix_FreeChunk(static_cast<Mix_Chunk*>(_c));
    });
    return true;
}

bool SdlMixer::Start(audio::Voice _voice, const audio::AudioClip& _clip, float _volume, bool _loop) {
    auto* chunk = static_cast<Mix_Chunk*>(_clip.data.get());
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, _loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: give the mixer more rather than drop the sound.
        owners_.resize(size_t(Mix_AllocateChannels(int(owners_.size()) * 2)), 0);
        channel = Mix_PlayChannel(-1, chunk, _loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning(std::string("sound not played: ") + Mix_GetError());
        return false;
    }
    if (size_t(channel) >= owners_.size()) owners_.resize(size_t(channel) + 1, 0);
    // A channel is handed out again only once free: the voice that had it has ended.
    if (audio::Voice previous = owners_[size_t(channel)]) channels_.erase(previous);
    owners_[size_t(channel)] = _voice;
    channels_[_voice] = channel;
    Mix_Volume(channel, ToMixVolume(_volume));
    if (Paused()) Mix_Pause(channel);
    return true;
}

int SdlMixer::ChannelOf(audio::Voice _voice) const {
    auto it = channels_.find(_voice);
    if (it == channels_.end() || owners_[size_t(it->second)] != _voice) return -1;
    return it->second;
}

void SdlMixer::Halt(audio::Voice _voice) {
    int channel = ChannelOf(_voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        owners_[size_t(channel)] = 0;
    }
    channels_.erase(_voice);
}

void SdlMixer::ApplyVolume(audio::Voice _voice, float _volume) {
    int channel = ChannelOf(_voice);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(_volume));
}

void SdlMixer::ApplyPause(bool _paused) {
    if (_paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

bool SdlMixer::OutputEnded(audio::Voice _voice) const {
    int channel = ChannelOf(_voice);
    return channel < 0 || !Mix_Playing(channel);
}

} // namespace engine::sdl
