// Reading a saved record: time per member must stay flat as records grow.
#include <benchmark/benchmark.h>

#include "data/Json.h"

namespace {

std::string Record(int64_t _members) {
    std::string text = "{";
    for (int64_t i = 0; i < _members; ++i) {
        if (i) text += ',';
        text += "\"/Views/View" + std::to_string(i % 4) + "/Thing" + std::to_string(i) + "/Thing" +
                std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

void BM_JsonParseRecord(benchmark::State& _state) {
    const std::string text = Record(_state.range(0));
    for (auto _ : _state) {
        auto tree = game::Json::Parse(text);
        benchmark::DoNotOptimize(tree);
    }
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}
BENCHMARK(BM_JsonParseRecord)->Arg(1000)->Arg(20000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace
