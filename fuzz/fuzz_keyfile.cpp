// The key file and what hangs on it: any text either is refused as a key file (with a reason) or gives
// a key and IV under which values encipher and decipher back; the hex helpers and the typed reads of
// deciphered text take any bytes.
#include <cctype>
#include <climits>

#include "FuzzSupport.h"
#include "data/DataConverter.h"
#include "data/MiniAccessor.h"
#include "data/SaveData.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

using game::Bytes;
using game::DataConverter;
using game::SaveData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string_view text = fuzz::Text(_data, _size);
    const auto lines = engine::platform::files::SplitLines(text);
    for (const auto& line : lines) {
        auto bytes = DataConverter::HexToByte(line);
        FUZZ_CHECK(bytes.has_value() == !line.empty());
        if (!bytes) continue;
        FUZZ_CHECK(bytes->size() == line.size() / 2);
        if (DataConverter::IsHex(line, bytes->size())) {
            std::string lower = line;
            for (auto& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            FUZZ_CHECK(DataConverter::ByteToHex(*bytes, true) == lower);
        }
    }

    // What a stored value's text reads as, the way the typed getters read it.
    const game::JsonTree asText{std::string(text)};
    (void)game::mini::ToInteger(asText, INT32_MIN, INT32_MAX);
    (void)game::mini::ToInteger(asText, INT64_MIN, INT64_MAX);
    (void)game::mini::ToReal(asText);

    std::string why;
    auto key = SaveData::ParseLocalKey(lines, why);
    if (!key) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(DataConverter::IsHex(key->key, 16) && DataConverter::IsHex(key->iv, 16));
    auto cipher = DataConverter::EncodeAesFromMemory(DataConverter::AsBytes(text), key->key, key->iv);
    FUZZ_CHECK(cipher && cipher->size() == (_size / 16 + 1) * 16);
    auto hex = DataConverter::ByteToHex(*cipher, true);
    auto back = DataConverter::DecodeAesFromMemory(*DataConverter::HexToByte(hex), key->key, key->iv);
    FUZZ_CHECK(back && DataConverter::AsText(*back) == text);
    // Any bytes deciphered under this key: refused, or plain bytes no longer than the cipher text.
    auto plain = DataConverter::DecodeAesFromMemory(DataConverter::AsBytes(text), key->key, key->iv);
    FUZZ_CHECK(!plain || plain->size() < _size);
    return 0;
}
