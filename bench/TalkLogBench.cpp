// Opening the history log of a section that holds 500 read messages: gathering its lines, and making
// them (opened at once after the talks were read, the first opening copies the line template; opened
// after the room has played a while, it shows the lines made ahead a few a frame, as later openings
// show the lines put away before), and what the making ahead costs a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "escape/EscSystem.h"
#include "game/GameTypes.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkLog.h"
#include "story/EscTalkLogDialog.h"
#include "support/ShellStage.h"

namespace {

// The shipped room shell with one log section of _talks read talks of _messages messages each, the
// room played for _played seconds after they were read, then the history log opened.
class LogRoom {
  public:
    LogRoom(int _talks, int _messages, double _played = 0) {
        engine::Log::SetConsole(false);
        world = game::MakeWorld(ESCAPE_DEFAULT_CONTENT);
        engine::World::SetCurrent(world.get());
        std::string talks, refs;
        for (int t = 0; t < _talks; ++t) {
            talks += "    - {type: EscActionTalk, id: t" + std::to_string(t) +
                     ", talks: [{chara: \"#aoi\", messages: [";
            for (int m = 0; m < _messages; ++m)
                talks += std::string(m ? ", " : "") + "\"会話ログの一行、その" + std::to_string(m) + "。\"";
            talks += "]}]}\n";
            refs += std::string(t ? ", " : "") + "\"#t" + std::to_string(t) + "\"";
        }
        std::string story = "- name: Talks\n  components:\n" + talks +
                            "- name: Log\n  components:\n"
                            "    - {type: EscTalkLog, id: log, logData: [{title: \"長い章\", talkLogs: [" +
                            refs + "]}]}\n";
        std::string yaml = test::ShellStage(R"(escapeID: "bench", talkLog: "#log")", test::AoiStory(story));
        std::vector<engine::SceneObject*> roots;
        world->GetContent().BuildText(yaml, "bench", *world, roots);
        for (auto* r : roots)
            r->SetParent(nullptr);
        world->StepFrames(1);
        log = world->FindComponent<game::EscTalkLog>();
        dialog = world->FindComponent<game::EscTalkLogDialog>();
        auto* holder = world->FindPath("/Stage/Room/Story/Talks");
        for (auto& c : holder->Components())
            if (auto* t = dynamic_cast<game::EscActionTalk*>(c.get())) log->EndTalk(t);
        if (_played > 0) world->StepSeconds(_played);
        dialog->OpenHistoryLog(log);
        world->StepSeconds(0.5);
        title = world->FindPath("/Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.0");
    }
    // The section's page, and back to the titles (the lines stay made, put away at the next list).
    void OpenSection() {
        dialog->OnClickTitle(title);
        dialog->Close();
    }

    std::unique_ptr<engine::World> world;
    game::EscTalkLog* log = nullptr;
    game::EscTalkLogDialog* dialog = nullptr;
    engine::SceneObject* title = nullptr;
};

void BM_TalkLogGather500(benchmark::State& _state) {
    LogRoom room(100, 5);
    for (auto _ : _state)
        benchmark::DoNotOptimize(room.dialog->GatherLogLines(0));
    _state.counters["lines"] = double(room.dialog->GatherLogLines(0).size());
}
BENCHMARK(BM_TalkLogGather500)->Unit(benchmark::kMicrosecond);

void BM_TalkLogOpenFirst500(benchmark::State& _state) {
    for (auto _ : _state) {
        _state.PauseTiming();
        LogRoom room(100, 5);
        _state.ResumeTiming();
        room.dialog->OnClickTitle(room.title);
        _state.PauseTiming();
        _state.counters["lines"] = double(room.dialog->listLogs.size());
        _state.ResumeTiming();
    }
}
BENCHMARK(BM_TalkLogOpenFirst500)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_TalkLogOpenFirstAfterPlay500(benchmark::State& _state) {
    for (auto _ : _state) {
        _state.PauseTiming();
        LogRoom room(100, 5, 2.0);
        _state.ResumeTiming();
        room.dialog->OnClickTitle(room.title);
        _state.PauseTiming();
        _state.counters["lines"] = double(room.dialog->listLogs.size());
        _state.ResumeTiming();
    }
}
BENCHMARK(BM_TalkLogOpenFirstAfterPlay500)->Unit(benchmark::kMillisecond)->Iterations(15);

// One frame's share of the making ahead (a batch of line copies).
void BM_TalkLogPoolBatch(benchmark::State& _state) {
    auto room = std::make_unique<LogRoom>(100, 5);
    for (auto _ : _state)
        if (room->dialog->PoolAhead(game::EscTalkLogDialog::PoolBatch) == 0) {
            _state.PauseTiming();
            room = std::make_unique<LogRoom>(100, 5);
            _state.ResumeTiming();
        }
}
BENCHMARK(BM_TalkLogPoolBatch)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_TalkLogOpenAgain500(benchmark::State& _state) {
    LogRoom room(100, 5);
    room.OpenSection();
    for (auto _ : _state)
        room.OpenSection();
    _state.counters["lines"] = double(room.dialog->listLogs.size());
}
BENCHMARK(BM_TalkLogOpenAgain500)->Unit(benchmark::kMillisecond);

} // namespace
