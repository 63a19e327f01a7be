#pragma once
#include <gtest/gtest.h>

#include "escape/EscSystem.h"
#include "support/TestWorld.h"

namespace test {

// The shipped test room on a canvas of its own, started on its first wall: its room controller, or
// none (with a failure) when it could not be built.
inline game::EscSystem* LoadTestRoom(TestWorld& _tw) {
    _tw.Load("- name: Stage\n"
             "  components: [{type: Canvas}, {type: CanvasScaler}]\n"
             "  children:\n"
             "    - {template: Rooms/TestRoom.yaml, overrides: {\"\": {EscSystem: {autoStart: true}}}}\n");
    if (!_tw.Errors().empty()) {
        ADD_FAILURE() << _tw.Errors().front().Text();
        return nullptr;
    }
    _tw.Step();
    return game::EscSystem::instance.get();
}

} // namespace test
