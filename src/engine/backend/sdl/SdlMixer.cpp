#include "engine/backend/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/ClipInfo.h"
#include "engine/audio/PcmStream.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// Chunks freed after the device is closed would touch a dead mixer; at exit they are simply left.
bool deviceOpen = false;

// What a clip holds in this mixer: its samples, or the file it is streamed from.
struct SdlClip {
    Mix_Chunk* chunk = nullptr;
    std::string streamFile;
    ~SdlClip() {
        if (chunk && deviceOpen) MixerLib()->FreeChunk(chunk);
    }
};
int ToMixVolume(float _v) {
    return int(std::lround(std::clamp(_v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Shutting the audio subsystem down after a device that would not open can take a tenth of a
// second (the drivers' own teardown): that is not paid at start, but once at the program's end.
struct LeftOpen {
    bool audio = false;
    void Shut() {
        if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio = false;
    }
    ~LeftOpen() { Shut(); }
};
LeftOpen leftOpen;
} // namespace

void SdlMixer::ShutLeftOpen() {
    leftOpen.Shut();
}

std::unique_ptr<SdlMixer> SdlMixer::Open() {
    std::string why;
    auto mixer = OpenQuietly(why);
    SayWhyNot(mixer.get(), why);
    return mixer;
}

void SdlMixer::SayWhyNot(const SdlMixer* _opened, const std::string& _why) {
    if (_opened) return;
    if (_why.empty())
        MixerLib(); // its own line says why it is none
    else
        Log::Error(_why);
}

std::unique_ptr<SdlMixer> SdlMixer::OpenQuietly(std::string& _why) {
    const MixerLibrary* mix = MixerQuietly();
    if (!mix) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _why = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        _why = std::string("no sound: ") + Mix_GetError();
        mix->Quit();
        if (leftOpen.audio) SDL_QuitSubSystem(SDL_INIT_AUDIO); // one left open already: keep only that one
        leftOpen.audio = true;
        return nullptr;
    }
    deviceOpen = true;
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    Uint16 format = 0;
    mix->QuerySpec(&mixer->frequency_, &format, &mixer->channelsOut_);
    mixer->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    mixer->format_ = format;
    mixer->owners_.assign(size_t(mix->AllocateChannels(32)), 0);
    mix->HookMusic(&SdlMixer::MixStreams, mixer.get());
    return mixer;
}

void SdlMixer::LeaveThread() {
    SDL_TLSCleanup();
}

SdlMixer::~SdlMixer() {
    const MixerLibrary* mix = MixerLib();
    mix->HookMusic(nullptr, nullptr);
    mix->HaltChannel(-1);
    mix->CloseAudio();
    deviceOpen = false;
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A streamed voice: its file, the conversion to the device's format, and what the main thread set.
struct SdlMixer::Stream {
    std::unique_ptr<audio::PcmStream> source;
    SDL_AudioStream* convert = nullptr;
    bool loop = false;
    float volume = 1;
    bool drained = false; // the source is at its end and everything converted has been played
    bool flushed = false;
    std::vector<int16_t> pcm;
    std::vector<Uint8> out;
    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
    }
};

bool SdlMixer::IsStreamed(const audio::AudioClip& _clip) {
    auto* clip = static_cast<const SdlClip*>(_clip.data.get());
    return clip && !clip->streamFile.empty();
}

bool SdlMixer::Decode(audio::AudioClip& _clip, const std::string& _file) {
    auto clip = std::make_shared<SdlClip>();
    auto length = audio::ReadClipLength(_file);
    // Long sounds stay in their file; one that cannot be opened as a stream is decoded whole.
    if (length && *length >= streamFrom && audio::PcmStream::Open(_file)) {
        clip->streamFile = _file;
        _clip.length = float(*length);
        _clip.data = clip;
        return true;
    }
    clip->chunk = MixerLib()->LoadWAV(_file.c_str());
    if (!clip->chunk) {
        Log::Warning(std::string("sound not decoded: ") + Mix_GetError());
        return false;
    }
    double bytesPerSecond = double(frequency_) * channelsOut_ * bytesPerSample_;
    _clip.length = bytesPerSecond > 0 ? float(clip->chunk->alen / bytesPerSecond) : 0.f;
    _clip.data = clip;
    return true;
}

void SdlMixer::MixStreams(void* _self, unsigned char* _out, int _bytes) {
    auto* self = static_cast<SdlMixer*>(_self);
    std::lock_guard lock(self->streamLock_);
    if (self->streamsPaused_) return;
    for (auto& [voice, s] : self->streams_) {
        if (s->drained) continue;
        // Converted sound for this callback: read and convert more until there is enough.
        while (SDL_AudioStreamAvailable(s->convert) < _bytes && !s->flushed) {
            constexpr size_t Frames = 2048;
            s->pcm.resize(Frames * size_t(s->source->Channels()));
            size_t got = s->source->Read(s->pcm.data(), Frames);
            if (got == 0) {
                if (s->loop && s->source->Rewind()) {
                    // An empty file would loop here for ever; it simply ends.
                    if (s->source->Read(s->pcm.data(), 1) == 0) {
                        SDL_AudioStreamFlush(s->convert);
                        s->flushed = true;
                        break;
                    }
                    s->source->Rewind();
                    continue;
                }
                SDL_AudioStreamFlush(s->convert);
                s->flushed = true;
                break;
            }
            SDL_AudioStreamPut(s->convert, s->pcm.data(), int(got * size_t(s->source->Channels()) * 2));
        }
        s->out.resize(size_t(_bytes));
        int got = SDL_AudioStreamGet(s->convert, s->out.data(), _bytes);
        if (got > 0)
            SDL_MixAudioFormat(_out, s->out.data(), self->format_, Uint32(got),
                               int(std::lround(std::clamp(s->volume, 0.f, 1.f) * SDL_MIX_MAXVOLUME)));
        if (s->flushed && SDL_AudioStreamAvailable(s->convert) == 0) s->drained = true;
    }
}

bool SdlMixer::Start(audio::Voice _voice, const audio::AudioClip& _clip, float _volume, bool _loop) {
    auto* clip = static_cast<const SdlClip*>(_clip.data.get());
    if (!clip) return false;
    if (!clip->streamFile.empty()) {
        auto s = std::make_shared<Stream>();
        s->source = audio::PcmStream::Open(clip->streamFile);
        if (s->source)
            s->convert = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(s->source->Channels()), s->source->Rate(),
                                            format_, Uint8(channelsOut_), frequency_);
        if (!s->convert) {
            Log::Warning("sound not played: [" + clip->streamFile + "]");
            return false;
        }
        s->loop = _loop;
        s->volume = _volume;
        std::lock_guard lock(streamLock_);
        streams_[_voice] = std::move(s);
        return true;
    }
    Mix_Chunk* chunk = clip->chunk;
    int channel = MixerLib()->PlayChannel(-1, chunk, _loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: give the mixer more rather than drop the sound.
        owners_.resize(size_t(MixerLib()->AllocateChannels(int(owners_.size()) * 2)), 0);
        channel = MixerLib()->PlayChannel(-1, chunk, _loop ? -1 : 0);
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
    MixerLib()->Volume(channel, ToMixVolume(_volume));
    if (Paused()) MixerLib()->Pause(channel);
    return true;
}

int SdlMixer::ChannelOf(audio::Voice _voice) const {
    auto it = channels_.find(_voice);
    if (it == channels_.end() || owners_[size_t(it->second)] != _voice) return -1;
    return it->second;
}

void SdlMixer::Halt(audio::Voice _voice) {
    {
        std::shared_ptr<Stream> gone; // freed outside the lock
        std::lock_guard lock(streamLock_);
        auto it = streams_.find(_voice);
        if (it != streams_.end()) {
            gone = std::move(it->second);
            streams_.erase(it);
        }
    }
    int channel = ChannelOf(_voice);
    if (channel >= 0) {
        MixerLib()->HaltChannel(channel);
        owners_[size_t(channel)] = 0;
    }
    channels_.erase(_voice);
}

void SdlMixer::ApplyVolume(audio::Voice _voice, float _volume) {
    {
        std::lock_guard lock(streamLock_);
        auto it = streams_.find(_voice);
        if (it != streams_.end()) it->second->volume = _volume;
    }
    int channel = ChannelOf(_voice);
    if (channel >= 0) MixerLib()->Volume(channel, ToMixVolume(_volume));
}

void SdlMixer::ApplyPause(bool _paused) {
    {
        std::lock_guard lock(streamLock_);
        streamsPaused_ = _paused;
    }
    if (_paused)
        MixerLib()->Pause(-1);
    else
        MixerLib()->Resume(-1);
}

bool SdlMixer::OutputEnded(audio::Voice _voice) const {
    {
        std::lock_guard lock(streamLock_);
        auto it = streams_.find(_voice);
        if (it != streams_.end()) return it->second->drained;
    }
    int channel = ChannelOf(_voice);
    return channel < 0 || !MixerLib()->Playing(channel);
}

} // namespace engine::sdl
