#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio {

// A sound file read a little at a time as 16-bit signed samples, interleaved: how long music is
// played without decoding it whole. WAV (8- or 16-bit PCM) and Ogg Vorbis.
class PcmStream {
  public:
    // None when the file is not one of those, or is damaged.
    static std::unique_ptr<PcmStream> Open(const std::string& _file);
    virtual ~PcmStream() = default;

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // Up to _frames frames into _out (room for _frames * Channels() samples); 0 at the end.
    virtual size_t Read(int16_t* _out, size_t _frames) = 0;
    // Back to the first sample; false when the file cannot be read again.
    virtual bool Rewind() = 0;

  protected:
    int channels_ = 0, rate_ = 0;
};

} // namespace engine::audio
