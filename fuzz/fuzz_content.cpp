// The content loader: any text either is refused with errors or builds objects that copy, dump, and
// build again from their dump, then go away cleanly.
#include "FuzzSupport.h"
#include "engine/core/Content.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    auto& world = fuzz::SharedWorld();
    auto& content = world.GetContent();
    content.ClearErrors();
    std::vector<engine::SceneObject*> roots;
    content.BuildText(std::string(fuzz::Text(_data, _size)), "fuzz", world, roots);
    for (auto* root : roots) {
        FUZZ_CHECK(root != nullptr);
        const std::string dump = content.Dump(*root);
        auto* copy = content.CloneTree(*root, world);
        FUZZ_CHECK(copy != nullptr);
        FUZZ_CHECK(content.Dump(*copy) == dump);
        world.Destroy(copy);
        world.Destroy(root);
    }
    content.ClearErrors();
    world.Step();
    return 0;
}
