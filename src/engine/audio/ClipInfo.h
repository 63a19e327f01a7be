#pragma once
#include <optional>
#include <string>

namespace engine::audio {

// The length in seconds of a WAV (PCM data chunk) or Ogg Vorbis/Opus file, read from its headers
// without decoding; none when the file is not one of those or is damaged.
std::optional<double> ReadClipLength(const std::string& _file);

} // namespace engine::audio
