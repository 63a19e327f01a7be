// SDL_image, SDL_ttf, SDL_mixer and fontconfig opened when first needed, not linked.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlAssets.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/core/Log.h"

using namespace engine::sdl;

namespace {

// The shared libraries an ELF program names to be loaded with it (DT_NEEDED), from its section table.
std::vector<std::string> Needed(const std::string& _file) {
    // The whole file is read into memory, so every offset below can be checked against one size. A
    // file that can't be opened leaves this empty and gives an empty list.
    std::ifstream in(_file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> out;
    if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0) return out;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // A header that would reach past the end of the file comes back zeroed. Its type is then not
    // SHT_DYNAMIC, so the loop passes over it.
    auto section = [&](size_t _i) {
        Elf64_Shdr s{};
        size_t at = header.e_shoff + _i * header.e_shentsize;
        if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        // The dynamic section's sh_link is the index of the string table that its names live in; a
        // DT_NEEDED entry holds only an offset into that table.
        Elf64_Shdr strings = section(dynamic.sh_link);
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                out.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return out;
}

} // namespace

TEST(SdlLibraries, TheGameDoesNotLoadThemAtStartButFindsThemWhenAsked) {
    auto needed = Needed(ESCAPE_GAME_BINARY);
    // This comes first because an empty list would let the loop below pass without checking a
    // single name.
    ASSERT_TRUE(std::any_of(needed.begin(), needed.end(), [](const std::string& _n) {
        return _n.find("libSDL2-2.0") == 0;
    })) << "the program's own list of libraries was not read";
    // These are prefixes: a name such as libSDL2_image-2.0.so.0 is found at position 0 whatever
    // its version suffix.
    for (const char* lazy : {"libSDL2_image", "libSDL2_ttf", "libSDL2_mixer", "libfontconfig", "libcrypto",
                             "libvorbisfile", "libsqlite3"})
        for (auto& name : needed)
            EXPECT_NE(name.find(lazy), 0u) << name << " is loaded with the program";

    EXPECT_NE(ImageLib(), nullptr);
    EXPECT_NE(FontLib(), nullptr);
    EXPECT_NE(MixerLib(), nullptr);
    EXPECT_NE(FontconfigLib(), nullptr);
}

// Looked up on a thread of its own after the window's first frame: the same font, and not a word
// from that thread (the log is the main thread's).
TEST(SdlLibraries, TheFontLookedUpAheadIsTheOneLookedUpWhenNeeded) {
    std::vector<std::string> lines;
    // The sink is in place before the first lookup, so a line logged by the direct search fails
    // the test as well.
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view _t) { lines.emplace_back(_t); });
    std::string direct = FindFontFile("IPAGothic:lang=ja");
    SdlAssets ahead(ESCAPE_TEST_FIXTURES, "");
    ahead.PrepareAhead();
    EXPECT_EQ(ahead.FontFile(), direct);
    EXPECT_FALSE(direct.empty()) << "no Japanese font on this machine";
    // With the path already given as the setting, preparing ahead must keep it and not search for
    // another.
    SdlAssets given(ESCAPE_TEST_FIXTURES, direct);
    given.PrepareAhead();
    EXPECT_EQ(given.FontFile(), direct);
    engine::Log::RemoveSink(sink);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Looked up ahead and then when needed: one fontconfig table, filled once.
TEST(SdlLibraries, TheQuietTableIsTheOneTheMainThreadUses) {
    EXPECT_EQ(FontconfigQuietly(), FontconfigLib());
}
