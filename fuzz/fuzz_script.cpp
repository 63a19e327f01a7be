// The script reader: any file either loads as steps in time order or is refused with a message; the
// steps then run against an empty world without harm.
#include "FuzzSupport.h"
#include "app/Script.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    auto& world = fuzz::SharedWorld();
    const std::string file = fuzz::DataDirectory() + "/script.yaml";
    if (!engine::platform::files::WriteAllText(file, fuzz::Text(_data, _size))) fuzz::Fail("write");
    app::Script script;
    std::string error;
    if (!script.Load(world.GetContent(), file, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Run what was read for a few frames (taps of paths that do not exist are failures, not faults).
    for (int frame = 0; frame < 3 && !script.Done(); ++frame) {
        script.BeforeFrame(world, script.LastTime());
        world.Step();
        script.AfterFrame(world);
    }
    return 0;
}
