/*
 * Checks the file helpers on real files in a temporary directory: reading and writing, replacing,
 * reporting failures and moving damaged files aside. Reads and moves return an optional and writes
 * a bool, so each test asserts success before relying on the content. Log captures show that
 * failures and moves leave a line behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/platform/Files.h"
#include "engine/platform/TempDir.h"

namespace files = engine::platform::files;

TEST(Files, LinesRoundTripAndForeignLineEndings) {
    test::TempDir dir;
    ASSERT_TRUE(files::WriteAllLines(dir / "a.txt", {"one", "", "three"}));
    // The last line gets a line break too, so the text ends with one, yet reading it back gives no
    // extra empty line.
    EXPECT_EQ(*files::ReadAllText(dir / "a.txt"), "one\n\nthree\n");
    EXPECT_EQ(*files::ReadAllLines(dir / "a.txt"), (std::vector<std::string>{"one", "", "three"}));

    ASSERT_TRUE(files::WriteAllText(dir / "b.txt", "x\r\ny"));
    // The carriage return is dropped with the line break, and a last line without a break still
    // counts.
    EXPECT_EQ(*files::ReadAllLines(dir / "b.txt"), (std::vector<std::string>{"x", "y"}));
    ASSERT_TRUE(files::WriteAllText(dir / "c.txt", ""));
    // An empty file has no lines, not one empty line.
    EXPECT_TRUE(files::ReadAllLines(dir / "c.txt")->empty());

    // Zeros and the codes for line feed and carriage return must pass through unchanged, without
    // text conversion or an early end.
    const std::vector<uint8_t> bytes{0, 255, 10, 13, 0};
    ASSERT_TRUE(files::WriteAllBytes(dir / "d.bin", bytes));
    EXPECT_EQ(*files::ReadAllBytes(dir / "d.bin"), bytes);
}

TEST(Files, ReplaceIsAtomicOwnerOnlyAndLeavesNoTemporaries) {
    test::TempDir dir;
    ASSERT_TRUE(files::WriteAllText(dir / "key", "old"));
    ASSERT_TRUE(files::WriteAllText(dir / "key", "new", files::Access::OwnerOnly));
    EXPECT_EQ(*files::ReadAllText(dir / "key"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "key").c_str(), &st), 0);
    // The file already existed with ordinary access, so this shows that replacing it applies the
    // new mode. The mask removes the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"key"});
}

TEST(Files, FailuresAreLoggedNotThrown) {
    test::TempDir dir;
    test::LogCapture log;
    EXPECT_FALSE(files::ReadAllBytes(dir / "missing").has_value());
    EXPECT_FALSE(files::ReadAllLines(dir / "missing").has_value());
    // Writing does not create missing parent directories; CreateDirectory below does create a
    // whole chain.
    EXPECT_FALSE(files::WriteAllText(dir / "no/such/dir/file", "x"));
    EXPECT_FALSE(files::MoveAside(dir / "missing").has_value());
    EXPECT_GE(log.Count("error: "), 3u);
    ASSERT_TRUE(files::WriteAllText(dir / "plain", "x"));
    // A plain file already has this name, so no directory can take its place.
    EXPECT_FALSE(files::CreateDirectory(dir / "plain"));
    EXPECT_TRUE(files::CreateDirectory(dir / "deep/er/still"));
    EXPECT_TRUE(files::Exists(dir / "deep/er/still"));
}

TEST(Files, MoveAsideNeverOverwritesAndTakesCompanionsAlong) {
    test::TempDir dir;
    test::LogCapture log;
    std::vector<std::string> aside;
    for (int round = 0; round < 3; ++round) {
        std::string body = "db" + std::to_string(round);
        ASSERT_TRUE(files::WriteAllText(dir / "prefs.sqlite3", body));
        ASSERT_TRUE(files::WriteAllText(dir / "prefs.sqlite3-wal", body + "wal"));
        // No "-shm" file exists here. A missing companion does not make the move fail, and none is
        // made up at the new place.
        auto moved = files::MoveAside(dir / "prefs.sqlite3", {"-wal", "-shm"});
        ASSERT_TRUE(moved.has_value());
        EXPECT_FALSE(files::Exists(dir / "prefs.sqlite3"));
        EXPECT_FALSE(files::Exists(dir / "prefs.sqlite3-wal"));
        EXPECT_EQ(*files::ReadAllText(*moved), body);
        // A companion keeps its suffix after the new main name, so the set still belongs together.
        EXPECT_EQ(*files::ReadAllText(*moved + "-wal"), body + "wal");
        EXPECT_FALSE(files::Exists(*moved + "-shm"));
        aside.push_back(*moved);
    }
    // Three moves within one second still get three names.
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_NE(aside[1], aside[2]);
    EXPECT_NE(aside[0], aside[2]);
    // Three rounds of two files each: six entries mean that no earlier copy was overwritten.
    EXPECT_EQ(dir.Entries().size(), 6u);
    EXPECT_EQ(log.Count("moved damaged file [" + (dir / "prefs.sqlite3") + "] aside"), 3u);
}
