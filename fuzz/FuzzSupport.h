#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace fuzz {

// A fuzz target's own complaint: the input broke a promise of the code under test.
[[noreturn]] inline void Fail(const char* _what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", _what);
    std::abort();
}
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) ::fuzz::Fail(#cond);                                                                    \
    } while (0)

inline std::string_view Text(const uint8_t* _data, size_t _size) {
    return {reinterpret_cast<const char*>(_data), _size};
}

// A data directory of the process's own, made once and removed at exit.
const std::string& DataDirectory();

// A headless world over the shipped content with every game type registered, the log silenced.
// Made once per process (worlds are costly); targets clear what they build between inputs.
engine::World& SharedWorld();

} // namespace fuzz
