/*
 * Works out how long a sound lasts from at most two 64 KiB reads. The first read holds the headers
 * and is tried as WAV, then as Ogg. Only Ogg needs the second, taken from the file's end, because
 * its length is written in the last page. Any check that fails gives an empty result instead of an
 * error.
 */
#include "engine/audio/ClipInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine::audio {

namespace {
using Bytes = std::vector<unsigned char>;

uint32_t Le32(const unsigned char* _p) {
    // The top byte is widened to unsigned before its shift, since 128 or more moved up 24 bits
    // does not fit a signed int.
    return _p[0] | (_p[1] << 8) | (_p[2] << 16) | (uint32_t(_p[3]) << 24);
}
uint16_t Le16(const unsigned char* _p) {
    return uint16_t(_p[0] | (_p[1] << 8));
}
int64_t Le64(const unsigned char* _p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | _p[i];
    return int64_t(v);
}

Bytes ReadRange(std::ifstream& _in, std::streamoff _from, size_t _count) {
    Bytes out(_count);
    // A read that hits the end of the file leaves fail bits set, and a stream in that state
    // refuses to seek.
    _in.clear();
    _in.seekg(_from);
    _in.read(reinterpret_cast<char*>(out.data()), std::streamsize(_count));
    // Shrunk to what was really read, so callers can check bounds by size() alone.
    out.resize(size_t(_in.gcount()));
    return out;
}

std::optional<double> WavLength(const Bytes& _head, uint64_t _fileSize) {
    if (_head.size() < 12 || std::memcmp(_head.data(), "RIFF", 4) || std::memcmp(_head.data() + 8, "WAVE", 4))
        return std::nullopt;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= _head.size()) {
        const unsigned char* chunk = _head.data() + at;
        uint32_t size = Le32(chunk + 4);
        // The byte rate is 8 bytes into the chunk's body; the bounds test keeps that read inside
        // the head.
        if (!std::memcmp(chunk, "fmt ", 4) && at + 8 + 16 <= _head.size()) {
            byteRate = Le32(chunk + 8 + 8);
        } else if (!std::memcmp(chunk, "data", 4)) {
            // No usable "fmt " chunk came before the data, so there is nothing to divide by.
            if (byteRate == 0) return std::nullopt;
            // A data chunk cut short (or written with size 0 by a streaming tool) counts what is there.
            uint64_t available = _fileSize > at + 8 ? _fileSize - (at + 8) : 0;
            // With the data chunk at 36 in a file of 88244 bytes, 88200 are available; a size of 0
            // takes them all, which at 176400 bytes a second is 0.5 s.
            uint64_t bytes = (size == 0 || size > available) ? available : size;
            return double(bytes) / byteRate;
        }
        // Chunks are padded to an even length, and the pad byte is not in their size.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Ogg: the stream's sample rate is in its first packet, and the last page's granule position counts the
// samples of the whole stream.
std::optional<double> OggLength(const Bytes& _head, const Bytes& _tail) {
    if (_head.size() < 28 || std::memcmp(_head.data(), "OggS", 4)) return std::nullopt;
    size_t segments = _head[26];
    // A page header is 27 bytes plus one length byte per segment; the first packet follows it.
    size_t packet = 27 + segments;
    if (packet + 19 > _head.size()) return std::nullopt;
    // Pages of other streams in the same file carry other serials and are passed over below.
    uint32_t serial = Le32(_head.data() + 14);
    const unsigned char* p = _head.data() + packet;
    double rate = 0;
    int64_t preSkip = 0;
    if (p[0] == 1 && !std::memcmp(p + 1, "vorbis", 6)) {
        rate = Le32(p + 12);
    } else if (!std::memcmp(p, "OpusHead", 8)) {
        rate = 48000; // Opus granules always count 48 kHz samples
        preSkip = Le16(p + 10);
    } else {
        return std::nullopt;
    }
    if (rate <= 0) return std::nullopt;
    // Searched backwards, so the first match is the stream's last page. The start leaves room for
    // a whole 27-byte header.
    for (size_t i = _tail.size() >= 27 ? _tail.size() - 27 : 0;; --i) {
        if (i + 27 <= _tail.size() && !std::memcmp(_tail.data() + i, "OggS", 4) &&
            Le32(_tail.data() + i + 14) == serial) {
            int64_t granule = Le64(_tail.data() + i + 6);
            // A granule of -1 marks a page on which no packet ends, so the search goes on to an
            // earlier one. For Opus, 48312 with a pre-skip of 312 is 48000 samples, or 1 s.
            if (granule >= 0) return double(std::max<int64_t>(0, granule - preSkip)) / rate;
        }
        if (i == 0) break;
    }
    return std::nullopt;
}
} // namespace

std::optional<double> ReadClipLength(const std::string& _file) {
    std::ifstream in(_file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    auto size = uint64_t(in.tellg());
    constexpr size_t Window = 64 * 1024;
    Bytes head = ReadRange(in, 0, Window);
    if (auto wav = WavLength(head, size)) return wav;
    // A file that fits the window is already whole in the head, which then serves as the tail too.
    Bytes tail = size > Window ? ReadRange(in, std::streamoff(size - Window), Window) : head;
    return OggLength(head, tail);
}

} // namespace engine::audio
