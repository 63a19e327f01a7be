// Reading and writing saved records: time per member must stay flat as records grow.
#include <benchmark/benchmark.h>

#include "data/Json.h"

namespace {

// A room's record: one map of component keys to states, a third of them item records.
std::string Record(int64_t _members) {
    std::string text = "{";
    for (int64_t i = 0; i < _members; ++i) {
        if (i) text += ',';
        text += "\"/Views/View" + std::to_string(i % 4) + "/Thing" + std::to_string(i) + "/Thing" +
                std::to_string(i) + "\":";
        text +=
            i % 3 == 2 ? "{\"count\":" + std::to_string(i % 5) + ",\"selected\":false}" : std::to_string(i);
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
    _state.SetBytesProcessed(_state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_JsonParseRecord)->Arg(1000)->Arg(20000)->Arg(400000)->Unit(benchmark::kMillisecond);

void BM_JsonWriteRecord(benchmark::State& _state) {
    const auto tree = game::Json::Parse(Record(_state.range(0)));
    std::string text;
    for (auto _ : _state) {
        game::Json::Write(*tree, text);
        benchmark::DoNotOptimize(text);
    }
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
    _state.SetBytesProcessed(_state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_JsonWriteRecord)->Arg(1000)->Arg(20000)->Arg(400000)->Unit(benchmark::kMillisecond);

// Looking every member of a record up by name, as restoring a room does.
void BM_JsonFindEveryMember(benchmark::State& _state) {
    const auto tree = game::Json::Parse(Record(_state.range(0)));
    std::vector<std::string> names;
    for (const auto& [key, value] : tree->items())
        names.push_back(key);
    for (auto _ : _state) {
        size_t found = 0;
        for (const auto& name : names)
            found += tree->contains(name);
        benchmark::DoNotOptimize(found);
    }
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}
BENCHMARK(BM_JsonFindEveryMember)->Arg(1000)->Arg(20000)->Arg(400000)->Unit(benchmark::kMicrosecond);

} // namespace
