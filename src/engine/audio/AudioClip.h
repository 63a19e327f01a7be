#pragma once
#include <memory>
#include <string>

namespace engine::audio {

// A loaded sound. Shared by the sources that use it; the mixer's sample data goes when the last one does.
struct AudioClip {
    std::string name;           // the asset's file name without extension ("01-Home")
    std::string path;           // the asset path it was loaded by
    float length = 0;           // seconds
    std::shared_ptr<void> data; // the mixer's own decoded samples, if it keeps any
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine::audio
