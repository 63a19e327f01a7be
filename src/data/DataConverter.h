#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// AES in memory and bytes <-> hexadecimal text. Class-level only.
//
// AES-128/192/256 (by the key's length) with PKCS#7 padding: CBC under the given IV, ECB when no IV is
// given (an empty IV, in bytes or in hexadecimal text, means none). Every cipher operation returns
// std::nullopt instead of throwing when it cannot complete: a key that is not 16, 24 or 32 bytes, an IV
// that is not 16 bytes, a range outside the input, or (deciphering) a cipher text whose length or padding
// is wrong, which is what a wrong key or damaged data gives. The caller decides what the failure means.
class DataConverter {
  public:
    static std::optional<Bytes> EncodeAesFromMemory(ByteSpan _input, int _pos, int _size, ByteSpan _key,
                                                    ByteSpan _iv = {});
    static std::optional<Bytes> EncodeAesFromMemory(ByteSpan _input, ByteSpan _key, ByteSpan _iv = {});
    static std::optional<Bytes> EncodeAesFromMemory(ByteSpan _input, int _pos, int _size,
                                                    std::string_view _key, std::string_view _iv = {});
    static std::optional<Bytes> EncodeAesFromMemory(ByteSpan _input, std::string_view _key,
                                                    std::string_view _iv = {});

    // The same into a buffer the caller keeps (its room is reused); false, and _out empty, on failure.
    static bool EncodeAesInto(ByteSpan _input, ByteSpan _key, ByteSpan _iv, Bytes& _out);

    static std::optional<Bytes> DecodeAesFromMemory(ByteSpan _cipher, ByteSpan _key, ByteSpan _iv = {});
    static std::optional<Bytes> DecodeAesFromMemory(ByteSpan _cipher, std::string_view _key,
                                                    std::string_view _iv = {});

    // Two digits per byte, no separators.
    static std::string ByteToHex(ByteSpan _bytes, bool _lower = true);
    // The same into a text the caller keeps (its room is reused).
    static void ByteToHexInto(ByteSpan _bytes, std::string& _hex, bool _lower = true);
    // Pairs of digits to bytes; a trailing odd digit is ignored; none for an empty text. Digits are read by
    // GetHex, so letters past 'f' are taken, not refused (their value spills into the upper half of a byte).
    static std::optional<Bytes> HexToByte(std::string_view _hex);
    // '0'-'9' -> 0-9, 'a'-'z' and 'A'-'Z' -> 10-35, anything else -> 0.
    static uint8_t GetHex(char _x);
    // Whether the text is exactly 2 * _bytes lowercase or uppercase hexadecimal digits.
    static bool IsHex(std::string_view _text, size_t _bytes);

    // Whether the bytes are well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
    // nothing past U+10FFFF, no sequence cut short.
    static bool IsUtf8(ByteSpan _bytes);

    // Bytes from the cryptographically strong generator; none when it cannot deliver.
    static std::optional<Bytes> RandomBytes(size_t _count);

    static ByteSpan AsBytes(std::string_view _text) {
        return {reinterpret_cast<const uint8_t*>(_text.data()), _text.size()};
    }
    static std::string AsText(ByteSpan _bytes) {
        return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()};
    }
};

} // namespace game
