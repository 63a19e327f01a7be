/*
 * Checks that sound files are read as 16-bit samples piece by piece, to their end and again after
 * a rewind, for both WAV and Ogg Vorbis. Each test writes its files into the fixture's temporary
 * folder, opens one as a stream and gathers it with ReadAll. The other tests cover a file cut
 * short and files that must not open at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/PcmStream.h"
#include "support/OggFile.h"
#include "support/SoundFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct PcmStreamTest : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("pcm-stream-" + std::to_string(::getpid()));
    void TearDown() override { fs::remove_all(root); }
    // Every frame of a stream, read in small pieces as the audio thread does.
    static std::vector<int16_t> ReadAll(audio::PcmStream& _s) {
        // Read counts frames while the buffer holds samples, hence the factor of the channels.
        // 11025 mono frames come as 33 full pieces and one of 36, so a short last piece is covered
        // too.
        std::vector<int16_t> all, piece(size_t(333 * _s.Channels()));
        // Copies just the n frames read, as the rest of the buffer still holds the piece before; 0
        // frames ends the loop.
        while (size_t n = _s.Read(piece.data(), 333))
            all.insert(all.end(), piece.begin(), piece.begin() + std::ptrdiff_t(n * size_t(_s.Channels())));
        return all;
    }
};

TEST_F(PcmStreamTest, AWavIsReadPieceByPieceToItsEndAndAgainAfterARewind) {
    testsupport::WriteWav(root / "a.wav", 0.5, 22050);
    auto s = audio::PcmStream::Open((root / "a.wav").string());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Channels(), 1);
    EXPECT_EQ(s->Rate(), 22050);
    auto first = ReadAll(*s);
    // 0.5 s at 22050 per second.
    ASSERT_EQ(first.size(), 11025u);
    EXPECT_EQ(first[0], -2000);
    EXPECT_EQ(first[50], 2000);
    // The buffer is first itself, so this read must also leave it untouched for the comparison
    // after the rewind.
    EXPECT_EQ(s->Read(first.data(), 10), 0u) << "at the end";
    ASSERT_TRUE(s->Rewind());
    EXPECT_EQ(ReadAll(*s), first);
}

// The decoder is opened when the first Ogg stream is: it must then decode it whole, and again.
TEST_F(PcmStreamTest, AnOggVorbisFileIsDecodedToItsEndAndAgainAfterARewind) {
    testsupport::WriteOgg(root / "tone.ogg", 0.5, 22050);
    auto s = audio::PcmStream::Open((root / "tone.ogg").string());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Channels(), 1);
    EXPECT_EQ(s->Rate(), 22050);
    auto first = ReadAll(*s);
    EXPECT_EQ(first.size(), 11025u);
    int16_t loudest = 0;
    for (int16_t v : first)
        loudest = std::max<int16_t>(loudest, v);
    // Half of full scale is about 16384; the lower bound leaves room for Vorbis being lossy, where
    // the WAV test can ask for exact samples.
    EXPECT_GT(loudest, 12000) << "a tone at half of full scale";
    ASSERT_TRUE(s->Rewind());
    EXPECT_EQ(ReadAll(*s), first);
}

TEST_F(PcmStreamTest, AWavCutShortEndsWhereItsFileDoes) {
    testsupport::WriteWav(root / "cut.wav", 0.5, 22050);
    // A 44-byte header, 1000 samples of 2 bytes and one odd byte. The header still promises 11025
    // samples, so the end must come from the data there is, and the odd byte is dropped.
    fs::resize_file(root / "cut.wav", 44 + 1000 * 2 + 1); // half a sample past 1000
    auto s = audio::PcmStream::Open((root / "cut.wav").string());
    ASSERT_TRUE(s);
    EXPECT_EQ(ReadAll(*s).size(), 1000u);
}

TEST_F(PcmStreamTest, WhatIsNotAPcmWavOrAnOggVorbisFileIsNone) {
    testsupport::WriteFile(root / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    testsupport::WriteOggHeaders(root / "headers.ogg", 44100, 1000); // headers only: no codebooks
    testsupport::WriteWav(root / "float.wav", 0.1);
    {
        // The inner block closes the file, which writes the change out before Open reads it.
        // Opening for both reading and writing keeps the other bytes.
        std::fstream f(root / "float.wav", std::ios::in | std::ios::out | std::ios::binary);
        // Byte 20 of a plain WAV header begins the format tag, which is 1 for PCM.
        f.seekp(20);
        f.put(3); // IEEE float samples
    }
    for (const char* name : {"text.wav", "headers.ogg", "float.wav", "missing.wav"})
        EXPECT_FALSE(audio::PcmStream::Open((root / name).string())) << name;
}

} // namespace
