/*
 * Enciphers and deciphers AES in memory through the OpenSSL functions reached by Crypto(), and
 * converts or checks hexadecimal and UTF-8 text. The public cipher overloads only prepare their
 * arguments: Range cuts out a part of the input, HexOrNone turns hexadecimal keys into bytes, and
 * RunCipher does the work. A null Crypto() makes the cipher and random calls fail, while the text
 * helpers do not need it. Apart from the two AES-128 ciphers that CipherFor keeps, no state
 * outlives a call.
 */
#include "data/DataConverter.h"

#include <memory>

#include "data/Crypto.h"

namespace game {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: OpenSSL 3 otherwise looks the algorithm up by name at every initialisation, which costs
// more than enciphering a short value. None when the library lacks it.
const EVP_CIPHER* Fetched(const char* _name) {
    const CryptoLibrary* c = Crypto();
    return c ? c->CIPHER_fetch(nullptr, _name, nullptr) : nullptr;
}

const EVP_CIPHER* CipherFor(const CryptoLibrary& _c, size_t _keySize, bool _cbc) {
    // Static initialisation runs once, even with several threads, so a failed fetch is not tried
    // again: the null stays and later calls fall back to the library's own getter.
    static const EVP_CIPHER* const cbc128 = Fetched("AES-128-CBC");
    static const EVP_CIPHER* const ecb128 = Fetched("AES-128-ECB");
    switch (_keySize) {
    case 16:
        return _cbc ? (cbc128 ? cbc128 : _c.aes_128_cbc()) : (ecb128 ? ecb128 : _c.aes_128_ecb());
    case 24:
        return _cbc ? _c.aes_192_cbc() : _c.aes_192_ecb();
    case 32:
        return _cbc ? _c.aes_256_cbc() : _c.aes_256_ecb();
    default:
        // Null makes RunCipher refuse the key, be it 20 bytes long or the empty one HexOrNone
        // gives for an empty text.
        return nullptr;
    }
}

// _out is emptied before the input is read, so _input, _key and _iv must not be views of its
// bytes.
bool RunCipher(ByteSpan _input, ByteSpan _key, ByteSpan _iv, bool _encrypt, Bytes& _out) {
    _out.clear();
    const CryptoLibrary* c = Crypto();
    if (!c) return false;
    const bool cbc = !_iv.empty();
    const EVP_CIPHER* cipher = CipherFor(*c, _key.size(), cbc);
    // OpenSSL takes the IV as a bare pointer without a length and reads a full block from it, so a
    // shorter one has to be stopped here.
    if (!cipher || (cbc && _iv.size() != 16)) return false;
    CipherContext ctx(c->CIPHER_CTX_new(), c->CIPHER_CTX_free);
    if (!ctx) return false;
    if (c->CipherInit_ex(ctx.get(), cipher, nullptr, _key.data(), cbc ? _iv.data() : nullptr,
                         _encrypt ? 1 : 0) != 1) {
        return false;
    }
    // PKCS#7 is OpenSSL's default padding; set it anyway so the format never depends on a default.
    c->CIPHER_CTX_set_padding(ctx.get(), 1);
    // OpenSSL counts in int; the margin of 32 keeps the cast below and the sum written + last from
    // overflowing.
    if (_input.size() > size_t(INT32_MAX - 32)) return false;
    // One extra block is room enough for the padding: 16 input bytes encipher to 32, since PKCS#7
    // adds a full block when the input already ends on a block boundary.
    _out.resize(_input.size() + 16);
    int written = 0;
    int last = 0;
    // Update handles whole blocks and Final the rest: enciphering 20 bytes writes 16, then 16
    // more. When deciphering, Final checks the padding, so what Update has already written is
    // dropped if that fails.
    if (c->CipherUpdate(ctx.get(), _out.data(), &written, _input.data(), int(_input.size())) != 1 ||
        c->CipherFinal_ex(ctx.get(), _out.data() + written, &last) != 1) {
        _out.clear();
        return false;
    }
    _out.resize(size_t(written + last));
    return true;
}

std::optional<Bytes> RunCipher(ByteSpan _input, ByteSpan _key, ByteSpan _iv, bool _encrypt) {
    Bytes out;
    if (!RunCipher(_input, _key, _iv, _encrypt, out)) return std::nullopt;
    return out;
}

std::optional<ByteSpan> Range(ByteSpan _input, int _pos, int _size) {
    // The signs are tested before the casts, which would turn -1 into a huge size. Subtracting
    // _pos instead of adding the two rules out wrap-around: with 10 bytes, position 8 and size 3,
    // the 3 exceeds the 2 left and is refused.
    if (_pos < 0 || _size < 0 || size_t(_pos) > _input.size() ||
        size_t(_size) > _input.size() - size_t(_pos)) {
        return std::nullopt;
    }
    return _input.subspan(size_t(_pos), size_t(_size));
}

Bytes HexOrNone(std::string_view _hex) {
    return DataConverter::HexToByte(_hex).value_or(Bytes{});
}

} // namespace

std::optional<Bytes> DataConverter::EncodeAesFromMemory(ByteSpan _input, int _pos, int _size, ByteSpan _key,
                                                        ByteSpan _iv) {
    auto range = Range(_input, _pos, _size);
    if (!range) return std::nullopt;
    return RunCipher(*range, _key, _iv, true);
}

std::optional<Bytes> DataConverter::EncodeAesFromMemory(ByteSpan _input, ByteSpan _key, ByteSpan _iv) {
    return RunCipher(_input, _key, _iv, true);
}

std::optional<Bytes> DataConverter::EncodeAesFromMemory(ByteSpan _input, int _pos, int _size,
                                                        std::string_view _key, std::string_view _iv) {
    // The temporary vectors live until the call returns, so the spans made from them stay valid;
    // their type also selects the byte overload.
    return EncodeAesFromMemory(_input, _pos, _size, HexOrNone(_key), HexOrNone(_iv));
}

std::optional<Bytes> DataConverter::EncodeAesFromMemory(ByteSpan _input, std::string_view _key,
                                                        std::string_view _iv) {
    return RunCipher(_input, HexOrNone(_key), HexOrNone(_iv), true);
}

bool DataConverter::EncodeAesInto(ByteSpan _input, ByteSpan _key, ByteSpan _iv, Bytes& _out) {
    return RunCipher(_input, _key, _iv, true, _out);
}

std::optional<Bytes> DataConverter::DecodeAesFromMemory(ByteSpan _cipher, ByteSpan _key, ByteSpan _iv) {
    return RunCipher(_cipher, _key, _iv, false);
}

std::optional<Bytes> DataConverter::DecodeAesFromMemory(ByteSpan _cipher, std::string_view _key,
                                                        std::string_view _iv) {
    return RunCipher(_cipher, HexOrNone(_key), HexOrNone(_iv), false);
}

std::string DataConverter::ByteToHex(ByteSpan _bytes, bool _lower) {
    std::string hex;
    ByteToHexInto(_bytes, hex, _lower);
    return hex;
}

void DataConverter::ByteToHexInto(ByteSpan _bytes, std::string& _hex, bool _lower) {
    const char* digits = _lower ? "0123456789abcdef" : "0123456789ABCDEF";
    _hex.resize(_bytes.size() * 2);
    char* out = _hex.data();
    for (uint8_t b : _bytes) {
        *out++ = digits[b >> 4];
        *out++ = digits[b & 15];
    }
}

std::optional<Bytes> DataConverter::HexToByte(std::string_view _hex) {
    if (_hex.empty()) return std::nullopt;
    // Halving rounds down, so "abc" gives the single byte 0xAB, and a lone digit gives an empty
    // vector rather than none.
    Bytes bytes(_hex.size() / 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        // "1g" gives 1 * 16 + 16 = 0x20; "zz" gives 595, which the cast cuts to 83.
        bytes[k] = uint8_t(GetHex(_hex[2 * k]) * 16 + GetHex(_hex[2 * k + 1]));
    }
    return bytes;
}

uint8_t DataConverter::GetHex(char _x) {
    if (_x >= '0' && _x <= '9') return uint8_t(_x - '0');
    if (_x >= 'a' && _x <= 'z') return uint8_t(_x - 'a' + 10);
    if (_x >= 'A' && _x <= 'Z') return uint8_t(_x - 'A' + 10);
    return 0;
}

bool DataConverter::IsUtf8(ByteSpan _bytes) {
    size_t i = 0;
    while (i < _bytes.size()) {
        const uint8_t lead = _bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences by their first byte: how many bytes follow, and the range the second
        // byte must fall in (the later ones are any continuation byte, 0x80-0xBF).
        size_t follow = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;  // no overlong form
            if (lead == 0xED) high = 0x9F; // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;  // no overlong form
            if (lead == 0xF4) high = 0x8F; // nothing past U+10FFFF
        } else {
            // A continuation byte in first place, 0xC0 and 0xC1 (they could only start overlong
            // forms) and anything from 0xF5 up.
            return false;
        }
        // i is below the size here, so the subtraction can't wrap. The test must precede the reads
        // of the following bytes.
        if (_bytes.size() - i - 1 < follow) return false;
        if (_bytes[i + 1] < low || _bytes[i + 1] > high) return false;
        for (size_t k = 2; k <= follow; ++k)
            if ((_bytes[i + k] & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

bool DataConverter::IsHex(std::string_view _text, size_t _bytes) {
    // Stricter than GetHex: for 16 bytes the text must have 32 characters, and 'g' is refused.
    if (_text.size() != 2 * _bytes) return false;
    for (char c : _text) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) return false;
    }
    return true;
}

std::optional<Bytes> DataConverter::RandomBytes(size_t _count) {
    Bytes bytes(_count);
    const CryptoLibrary* c = Crypto();
    // The generator takes its count as int, so the limit is tested before the cast.
    if (!c || _count > size_t(INT32_MAX) || c->RandBytes(bytes.data(), int(_count)) != 1) return std::nullopt;
    return bytes;
}

} // namespace game
