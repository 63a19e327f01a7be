#pragma once
#include <filesystem>

namespace testsupport {

// A real Ogg Vorbis file (encoded with libvorbisenc): _seconds of a 440 Hz tone, mono, at _rate.
void WriteOgg(const std::filesystem::path& _file, double _seconds, int _rate);

} // namespace testsupport
