// The JSON reader and writer: any bytes either refuse or read as a tree that writes as text the reader
// takes back unchanged; typed reads of any member give a value or a default.
#include "FuzzSupport.h"
#include "data/Json.h"
#include "data/MiniAccessor.h"
#include "engine/core/Log.h"

using game::Json;
using game::JsonTree;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    auto tree = Json::Parse(fuzz::Text(_data, _size));
    if (!tree) return 0;
    FUZZ_CHECK(Json::Depth(*tree) <= Json::MaxDepth);
    const std::string text = Json::Write(*tree);
    FUZZ_CHECK(!text.empty());
    auto again = Json::Parse(text);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(Json::Write(*again) == text);
    if (tree->is_object()) {
        for (const auto& [key, value] : tree->items()) {
            FUZZ_CHECK(game::MiniAccessor::IsExist(*tree, key));
            (void)game::MiniAccessor::GetValue<int32_t>(*tree, key, 7);
            (void)game::MiniAccessor::GetValue<double>(*tree, key, 0.5);
            (void)game::MiniAccessor::GetValue<std::string>(*tree, key, "");
            (void)game::MiniAccessor::GetValue<bool>(*tree, key, false);
            (void)game::MiniAccessor::GetValueArray<int64_t>(*tree, key);
            (void)Json::Describe(value);
        }
    }
    return 0;
}
