/*
 * Fills in only a clip's length, taken from the file's headers; no samples are kept.
 */
#include "engine/audio/VirtualMixer.h"

#include "engine/audio/ClipInfo.h"

namespace engine::audio {

bool VirtualMixer::Decode(AudioClip& _clip, const std::string& _file) {
    auto length = ReadClipLength(_file);
    if (!length) return false;
    _clip.length = float(*length);
    return true;
}

} // namespace engine::audio
