/*
 * Checks hex conversion, UTF-8 validation, MD5 and AES against known answers, and AES also by
 * deciphering its own output. Conversions that can fail return an optional, so a refusal is
 * compared with nullopt or tested for a value instead of being caught. Binary inputs are mostly
 * written as hex and turned into bytes by the converter under test, so a fault in its hex reading
 * can also show up in the cipher tests. The last test hands cipher text to the openssl program,
 * which ties the format to an independent implementation. The tests share no state and need no
 * order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "data/DataConverter.h"
#include "data/MD5.h"
#include "engine/platform/Files.h"
#include "engine/platform/TempDir.h"
#include "support/RunGame.h"

using game::Bytes;
using game::DataConverter;
using game::MD5;
namespace files = engine::platform::files;

namespace {
// value() throws on nullopt, so empty text stops the test here. A mistyped digit does not: it is
// read by the lenient rules checked below and gives other bytes.
Bytes FromHex(std::string_view _hex) {
    return DataConverter::HexToByte(_hex).value();
}
// Turns a vector into a view so that first(n) can be taken without copying. The view borrows from
// _b, which must outlive it.
game::ByteSpan ByteSpanOf(const Bytes& _b) {
    return _b;
}

} // namespace

TEST(DataConverter, HexFollowsItsOwnDigitRules) {
    struct Case {
        std::string hex;
        std::optional<Bytes> bytes;
    };
    // A pair is high * 16 + low, cut to a byte, with letters counting on past f: "zz" is 35 * 16 +
    // 35 = 595 = 0x253, leaving 0x53. Other characters count as 0, so "-1" is 1. A digit without a
    // partner is dropped, so "7" succeeds with no bytes, while empty text is nullopt.
    const std::vector<Case> cases = {
        {"", std::nullopt},          {"0a1", Bytes{0x0a}}, {"zz", Bytes{0x53}}, {"AB01", Bytes{0xab, 0x01}},
        {"aB0f", Bytes{0xab, 0x0f}}, {"g0", Bytes{0x00}}, // 16*16 kept to 8 bits
        {"-1", Bytes{0x01}},         {"7", Bytes{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataConverter::HexToByte(c.hex), c.bytes) << c.hex;
    EXPECT_EQ(DataConverter::ByteToHex(Bytes{0xab, 0x01}), "ab01");
    EXPECT_EQ(DataConverter::ByteToHex(Bytes{0xab, 0x01}, false), "AB01");
    EXPECT_EQ(DataConverter::ByteToHex(Bytes{}), "");
    EXPECT_EQ(DataConverter::GetHex('Z'), 35);
    // The result for '#' is the same as for '0', so GetHex cannot reveal a bad digit; IsHex can.
    EXPECT_EQ(DataConverter::GetHex('#'), 0);
    // The second argument counts bytes, not digits: 16 asks for 32 characters.
    EXPECT_TRUE(DataConverter::IsHex("00ff00ff00ff00ff00ff00ff00ff00FF", 16));
    EXPECT_FALSE(DataConverter::IsHex("00ff00ff00ff00ff00ff00ff00ff00fg", 16));
    EXPECT_FALSE(DataConverter::IsHex("00ff", 16));
}

TEST(DataConverter, Utf8IsWellFormedOrNot) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"ch01,ch02", true},
        {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", true}, // テスト
        {"\xF0\x9F\x97\x9D", true},                     // U+1F5DD
        {"\xF4\x8F\xBF\xBF", true},                     // U+10FFFF, the last
        {"\xED\x9F\xBF", true},                         // U+D7FF, just below the surrogates
        {"\x80", false},                                // a continuation byte alone
        {"\xC3", false},                                // cut short
        {"\xE3\x83", false},                            // cut short
        {"\xC0\xAF", false},                            // overlong "/"
        {"\xE0\x9F\xBF", false},                        // overlong
        {"\xF0\x8F\xBF\xBF", false},                    // overlong
        {"\xED\xA0\x80", false},                        // a surrogate
        {"\xF4\x90\x80\x80", false},                    // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"ok\xE3\x83\x41", false}, // a third byte that is no continuation
    };
    // The failure message prints the input as hex, since many of these cases are not printable
    // text.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(DataConverter::IsUtf8(DataConverter::AsBytes(text)), valid)
            << DataConverter::ByteToHex(DataConverter::AsBytes(text));
}

TEST(DataConverter, Md5MatchesKnownDigests) {
    EXPECT_EQ(MD5::GetHash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5::GetHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5::GetHash("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // Text beyond ASCII shows that the text and byte overloads hash the same bytes.
    std::string text = "脱出ゲーム";
    EXPECT_EQ(MD5::GetHash(text), MD5::GetHash(DataConverter::AsBytes(text)));
}

TEST(DataConverter, AesCbcMatchesTheStandardVectorAndPadsWholeBlocks) {
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("009e604a6e419cd6a010ed980eea3d8a");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    auto cipher = DataConverter::EncodeAesFromMemory(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u); // a full block of padding follows a whole block
    // The known answer covers the first block alone; the second holds the enciphered padding.
    EXPECT_EQ(DataConverter::ByteToHex(ByteSpanOf(*cipher).first(16)), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(DataConverter::DecodeAesFromMemory(*cipher, key, iv), plain);

    // Hexadecimal key and IV are the same cipher.
    EXPECT_EQ(DataConverter::EncodeAesFromMemory(plain, "2b7e151628aed2a6abf7158809cf4f3c",
                                                 "009e604a6e419cd6a010ed980eea3d8a"),
              cipher);
    // Sizes on both sides of a block boundary: 15 bytes pad to 16, but 16 and 17 both give 32, and
    // 0 still gives one block.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Bytes data(n, 0x41);
        auto c = DataConverter::EncodeAesFromMemory(data, key, iv);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->size(), 16 * (n / 16 + 1)) << n;
        EXPECT_EQ(DataConverter::DecodeAesFromMemory(*c, key, iv), data) << n;
    }
}

TEST(DataConverter, NoIvMeansEcbAndARangeEnciphersOnlyItself) {
    const Bytes key(16, 7);
    // Two equal plain blocks tell the modes apart: ECB enciphers each alone, so they come out
    // equal, while CBC mixes the previous cipher block into the next.
    const Bytes twoBlocks(32, 0x55);
    auto ecb = DataConverter::EncodeAesFromMemory(twoBlocks, key);
    ASSERT_TRUE(ecb);
    EXPECT_TRUE(std::equal(ecb->begin(), ecb->begin() + 16, ecb->begin() + 16));
    EXPECT_EQ(DataConverter::EncodeAesFromMemory(twoBlocks, "07070707070707070707070707070707", ""), ecb);
    auto cbc = DataConverter::EncodeAesFromMemory(twoBlocks, key, Bytes(16, 1));
    EXPECT_FALSE(std::equal(cbc->begin(), cbc->begin() + 16, cbc->begin() + 16));
    EXPECT_EQ(DataConverter::DecodeAesFromMemory(*ecb, key), twoBlocks);

    const Bytes input{1, 2, 3, 4, 5, 6};
    // The numbers are offset and length: 2 and 3 pick the bytes 3, 4, 5.
    EXPECT_EQ(DataConverter::EncodeAesFromMemory(input, 2, 3, key),
              DataConverter::EncodeAesFromMemory(Bytes{3, 4, 5}, key));
    EXPECT_EQ(DataConverter::EncodeAesFromMemory(input, 2, 3, "07070707070707070707070707070707"),
              DataConverter::EncodeAesFromMemory(Bytes{3, 4, 5}, key));
    // 4 + 3 runs past the six bytes, and a range that does not fit is refused, not shortened.
    EXPECT_FALSE(DataConverter::EncodeAesFromMemory(input, 4, 3, key));
    EXPECT_FALSE(DataConverter::EncodeAesFromMemory(input, -1, 2, key));
}

TEST(DataConverter, FailuresAreResultsNotExceptions) {
    const Bytes key(16, 3), iv(16, 4);
    // 15 bytes and one of padding make a single block, so the damage below scrambles all of the
    // deciphered text, padding included.
    const Bytes cipher =
        *DataConverter::EncodeAesFromMemory(DataConverter::AsBytes("secret progress"), key, iv);
    Bytes otherKey(16, 9);
    Bytes flipped = cipher;
    flipped.back() ^= 0x5a;
    struct Case {
        const char* name;
        std::optional<Bytes> result;
    };
    // The calls run while this table is built, so an exception would fail the test before the loop
    // starts.
    const std::vector<Case> cases = {
        {"wrong key", DataConverter::DecodeAesFromMemory(cipher, otherKey, iv)},
        {"damaged last block", DataConverter::DecodeAesFromMemory(flipped, key, iv)},
        {"cut short", DataConverter::DecodeAesFromMemory(ByteSpanOf(cipher).first(10), key, iv)},
        {"empty cipher", DataConverter::DecodeAesFromMemory(Bytes{}, key, iv)},
        {"empty key", DataConverter::DecodeAesFromMemory(cipher, Bytes{}, iv)},
        {"empty key text", DataConverter::DecodeAesFromMemory(cipher, std::string_view(), "04")},
        {"short key", DataConverter::DecodeAesFromMemory(cipher, Bytes(15, 3), iv)},
        {"short iv", DataConverter::DecodeAesFromMemory(cipher, key, Bytes(8, 4))},
        {"encode with short key", DataConverter::EncodeAesFromMemory(cipher, Bytes(5, 3), iv)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.result.has_value()) << c.name;
    EXPECT_EQ(DataConverter::RandomBytes(16)->size(), 16u);
    // Two empty results would compare equal, so this also fails if both draws fail.
    EXPECT_NE(DataConverter::RandomBytes(16), DataConverter::RandomBytes(16));
}

TEST(DataConverter, OpensslCommandLineDeciphersOurCipherText) {
    const std::string tool = "/usr/bin/openssl";
    // Without the program the test is reported as skipped, not failed.
    if (::access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tool;
    test::TempDir dir;
    // Key and IV stay as hex because the converter's text overload and openssl's -K and -iv both
    // take them that way.
    const std::string keyHex = DataConverter::ByteToHex(*DataConverter::RandomBytes(16));
    const std::string ivHex = DataConverter::ByteToHex(*DataConverter::RandomBytes(16));
    const std::string text = R"({"/View1/Safe/Safe":true,"メモ":"鍵は机の下"})";
    auto cipher = DataConverter::EncodeAesFromMemory(DataConverter::AsBytes(text), keyHex, ivHex);
    ASSERT_TRUE(cipher);
    ASSERT_TRUE(files::WriteAllBytes(dir / "cipher.bin", *cipher));
    // openssl removes the padding itself by default, so exit code 0 and the exact text below
    // confirm key, mode and padding together.
    ASSERT_EQ(test::Spawn({tool, "enc", "-aes-128-cbc", "-d", "-K", keyHex, "-iv", ivHex, "-in",
                           dir / "cipher.bin", "-out", dir / "plain.txt"}),
              0);
    EXPECT_EQ(files::ReadAllText(dir / "plain.txt"), text);
}
