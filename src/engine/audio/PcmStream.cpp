/*
 * Streams WAV and Ogg Vorbis files as 16-bit interleaved frames behind one interface.
 * PcmStream::Open tries the WAV parser, then checks for the Ogg signature before handing the file
 * to libvorbisfile, which is loaded at that point. Each stream's own Open validates the format and
 * sets the channel count and rate, on which the frame arithmetic in Read depends. Read moves the
 * file position forward, and Rewind takes it back to the first sample.
 */
#include "engine/audio/PcmStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/SharedLibrary.h"

namespace engine::audio {

namespace {

// libvorbisfile, opened for the first Ogg stream rather than with the program (which would load it,
// and libvorbis and libogg, before the window's first frame). None, logged once, when it is missing.
struct VorbisLibrary {
    // decltype takes only the types from the header and makes no reference to the functions, so
    // the program does not link against the library.
    decltype(&::ov_fopen) fopen = nullptr;
    decltype(&::ov_info) info = nullptr;
    decltype(&::ov_clear) clear = nullptr;
    decltype(&::ov_read) read = nullptr;
    decltype(&::ov_pcm_seek) pcmSeek = nullptr;
};

const VorbisLibrary* Vorbis() {
    // Allocated once and not deleted, so the function pointers stay valid for streams destroyed
    // late in program exit.
    static auto* table = new platform::SharedTable<VorbisLibrary>(
        "no Ogg Vorbis music: libvorbisfile", {"libvorbisfile.so.3", "libvorbisfile.so"},
        [](platform::SymbolBinder& _bind, VorbisLibrary& _t) {
            _bind(_t.fopen, "ov_fopen");
            _bind(_t.info, "ov_info");
            _bind(_t.clear, "ov_clear");
            _bind(_t.read, "ov_read");
            _bind(_t.pcmSeek, "ov_pcm_seek");
        });
    return table->Get();
}

// Built byte by byte, so it does not depend on the host's byte order: 44 AC 00 00 in hex gives
// 44100. The top byte is widened first, as shifting it as an int could reach the sign bit.
uint32_t Le32(const unsigned char* _p) {
    return _p[0] | (_p[1] << 8) | (_p[2] << 16) | (uint32_t(_p[3]) << 24);
}
uint16_t Le16(const unsigned char* _p) {
    return uint16_t(_p[0] | (_p[1] << 8));
}

// Lets File close itself on each early return while a header is parsed.
struct FileCloser {
    void operator()(FILE* _f) const {
        if (_f) std::fclose(_f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

class WavStream : public PcmStream {
  public:
    static std::unique_ptr<PcmStream> Open(const std::string& _file) {
        File f(std::fopen(_file.c_str(), "rb"));
        if (!f) return nullptr;
        unsigned char riff[12];
        if (std::fread(riff, 1, 12, f.get()) != 12 || std::memcmp(riff, "RIFF", 4) ||
            std::memcmp(riff + 8, "WAVE", 4))
            return nullptr;
        int channels = 0, rate = 0, bits = 0;
        // Walks the chunks, each an 8-byte head and a body, until "data" is found. Unknown chunks
        // are skipped; running out of file first means no stream.
        for (;;) {
            unsigned char head[8];
            if (std::fread(head, 1, 8, f.get()) != 8) return nullptr;
            uint32_t size = Le32(head + 4);
            if (!std::memcmp(head, "fmt ", 4)) {
                unsigned char fmt[16];
                if (size < 16 || std::fread(fmt, 1, 16, f.get()) != 16) return nullptr;
                if (Le16(fmt) != 1) return nullptr; // PCM only
                channels = Le16(fmt + 2);
                rate = int(Le32(fmt + 4));
                bits = Le16(fmt + 14);
                // Skips what the format chunk holds beyond the 16 bytes read, plus the pad byte
                // after an odd size: size 18 skips 2.
                if (std::fseek(f.get(), long(size - 16 + (size & 1)), SEEK_CUR) != 0) return nullptr;
            } else if (!std::memcmp(head, "data", 4)) {
                // Also rejects a data chunk that comes before the format chunk, as the values are
                // still 0, and a rate that turned negative in the cast. The bounds keep a frame
                // between 1 and 16 bytes, so Read never divides by zero.
                if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || (bits != 8 && bits != 16))
                    return nullptr;
                // The constructor is private, so std::make_unique cannot call it.
                auto s = std::unique_ptr<WavStream>(new WavStream(std::move(f)));
                s->channels_ = channels;
                s->rate_ = rate;
                s->bytesPerSample_ = bits / 8;
                // The file now stands just past the data chunk's head, at the first sample; Rewind
                // returns here.
                s->dataStart_ = std::ftell(s->file_.get());
                s->dataBytes_ = size;
                return s;
            } else if (std::fseek(f.get(), long(size + (size & 1)), SEEK_CUR) != 0) {
                return nullptr;
            }
        }
    }

    size_t Read(int16_t* _out, size_t _frames) override {
        size_t frameBytes = size_t(bytesPerSample_) * size_t(channels_);
        // A data chunk that claims more than the file holds (or 0, from a streaming tool) ends at the
        // file's end.
        size_t left = dataBytes_ ? (dataBytes_ - std::min<size_t>(dataBytes_, read_)) / frameBytes : _frames;
        size_t want = std::min(_frames, left);
        // Stops at the end of the data chunk, so that chunks after it are not played as sound.
        if (want == 0) return 0;
        raw_.resize(want * frameBytes);
        // The division drops a frame cut short by the file's end: 10 bytes of 4-byte frames count
        // as 2.
        size_t got = std::fread(raw_.data(), 1, raw_.size(), file_.get()) / frameBytes;
        read_ += got * frameBytes;
        size_t samples = got * size_t(channels_);
        if (bytesPerSample_ == 2) {
            for (size_t i = 0; i < samples; ++i)
                _out[i] = int16_t(Le16(raw_.data() + 2 * i));
        } else {
            // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (size_t i = 0; i < samples; ++i)
                _out[i] = int16_t((int(raw_[i]) - 128) << 8);
        }
        return got;
    }

    bool Rewind() override {
        // Read measures what is left from this count, so it must go back together with the file
        // position.
        read_ = 0;
        return std::fseek(file_.get(), dataStart_, SEEK_SET) == 0;
    }

  private:
    explicit WavStream(File _f) : file_(std::move(_f)) {}
    File file_;
    int bytesPerSample_ = 2;
    long dataStart_ = 0;
    size_t dataBytes_ = 0, read_ = 0;
    std::vector<unsigned char> raw_;
};

class VorbisStream : public PcmStream {
  public:
    static std::unique_ptr<PcmStream> Open(const std::string& _file) {
        const VorbisLibrary* ov = Vorbis();
        if (!ov) return nullptr;
        auto s = std::unique_ptr<VorbisStream>(new VorbisStream(*ov));
        if (ov->fopen(_file.c_str(), &s->file_) != 0) return nullptr;
        // Set only after a successful open, so the destructor does not clear a file that was never
        // opened.
        s->open_ = true;
        vorbis_info* info = ov->info(&s->file_, -1);
        if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000) return nullptr;
        s->channels_ = info->channels;
        s->rate_ = int(info->rate);
        return s;
    }
    ~VorbisStream() override {
        if (open_) ov_.clear(&file_);
    }

    size_t Read(int16_t* _out, size_t _frames) override {
        size_t frameBytes = 2 * size_t(channels_);
        size_t done = 0;
        // ov_read often returns less than asked, so it is called until the request is filled or
        // the stream ends. Frames decoded before an error are still returned.
        while (done < _frames) {
            int section = 0;
            // Asks for signed 16-bit samples in the host's byte order, at most 65536 bytes at a
            // time, which keeps the length within an int. For stereo, 1000 missing frames ask for
            // 4000 bytes.
            long n = ov_.read(&file_, reinterpret_cast<char*>(_out + done * size_t(channels_)),
                              int(std::min<size_t>((_frames - done) * frameBytes, 1 << 16)),
                              std::endian::native == std::endian::big, 2, 1, &section);
            if (n == OV_HOLE) continue; // a gap in the data: go on after it
            if (n <= 0) break;          // the end, or damaged past repair
            done += size_t(n) / frameBytes;
        }
        return done;
    }

    bool Rewind() override { return ov_.pcmSeek(&file_, 0) == 0; }

  private:
    explicit VorbisStream(const VorbisLibrary& _ov) : ov_(_ov) {}
    const VorbisLibrary& ov_;
    OggVorbis_File file_{};
    bool open_ = false;
};

} // namespace

std::unique_ptr<PcmStream> PcmStream::Open(const std::string& _file) {
    if (auto wav = WavStream::Open(_file)) return wav;
    // ov_fopen reads a little of any file to tell; only Ogg ones get that far.
    File probe(std::fopen(_file.c_str(), "rb"));
    char magic[4] = {};
    // Files shorter than four bytes stop here too. An Ogg file with another codec, such as Opus,
    // passes this test and is refused by ov_fopen.
    if (!probe || std::fread(magic, 1, 4, probe.get()) != 4 || std::memcmp(magic, "OggS", 4)) return nullptr;
    return VorbisStream::Open(_file);
}

} // namespace engine::audio
