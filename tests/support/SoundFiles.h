#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Small sound files written by tests into a temporary content folder.
namespace testsupport {

inline void PutLe(std::vector<unsigned char>& _out, uint64_t _value, int _bytes) {
    for (int i = 0; i < _bytes; ++i)
        _out.push_back(i < 8 ? static_cast<unsigned char>(_value >> (8 * i)) : 0);
}

inline void WriteFile(const std::filesystem::path& _file, const std::vector<unsigned char>& _bytes) {
    std::filesystem::create_directories(_file.parent_path());
    std::ofstream out(_file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(_bytes.data()), std::streamsize(_bytes.size()));
}

// A 16-bit mono PCM WAV of the given length: a quiet square wave, so a real mixer can play it.
inline void WriteWav(const std::filesystem::path& _file, double _seconds, int _rate = 22050) {
    uint32_t samples = uint32_t(_seconds * _rate);
    uint32_t dataBytes = samples * 2;
    std::vector<unsigned char> b;
    for (char c : std::string("RIFF"))
        b.push_back(c);
    PutLe(b, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        b.push_back(c);
    PutLe(b, 16, 4);
    PutLe(b, 1, 2); // PCM
    PutLe(b, 1, 2); // mono
    PutLe(b, _rate, 4);
    PutLe(b, _rate * 2, 4); // byte rate
    PutLe(b, 2, 2);         // block align
    PutLe(b, 16, 2);        // bits
    for (char c : std::string("data"))
        b.push_back(c);
    PutLe(b, dataBytes, 4);
    for (uint32_t i = 0; i < samples; ++i)
        PutLe(b, uint16_t((i / 50) % 2 ? 2000 : -2000), 2);
    WriteFile(_file, b);
}

// The headers of an Ogg Vorbis stream (identification page, then a last page with its granule
// position): enough for reading a length, not for playing.
inline void WriteOggHeaders(const std::filesystem::path& _file, uint32_t _rate, int64_t _samples) {
    auto page = [](std::vector<unsigned char>& _b, int64_t _granule,
                   const std::vector<unsigned char>& _packet) {
        for (char c : std::string("OggS"))
            _b.push_back(c);
        _b.push_back(0);
        _b.push_back(0);
        PutLe(_b, uint64_t(_granule), 8);
        PutLe(_b, 0x1234, 4); // serial
        PutLe(_b, 0, 4);      // sequence
        PutLe(_b, 0, 4);      // checksum (not read)
        _b.push_back(1);
        _b.push_back(static_cast<unsigned char>(_packet.size()));
        _b.insert(_b.end(), _packet.begin(), _packet.end());
    };
    std::vector<unsigned char> ident = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    PutLe(ident, 0, 4);
    ident.push_back(2);
    PutLe(ident, _rate, 4);
    PutLe(ident, 0, 12);
    ident.push_back(0xB8);
    ident.push_back(1);
    std::vector<unsigned char> b;
    page(b, 0, ident);
    page(b, _samples, std::vector<unsigned char>(40, 0));
    WriteFile(_file, b);
}

} // namespace testsupport
