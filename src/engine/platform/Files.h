#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DataDirectory.h"

// File operations of the data directory. Nothing here throws and nothing runs a shell: a failure is
// a log line and an empty or false result.
namespace engine::platform::files {

// Who may read a file written here: the process's usual mode, or the owner alone (0600).
enum class Access { Default, OwnerOnly };

bool Exists(const std::string& _path);
// Creates the directory and any missing parents; true when it exists afterwards.
bool CreateDirectory(const std::string& _path);

std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& _path);
std::optional<std::string> ReadAllText(const std::string& _path);
// Lines split at "\n" (a "\r" before it is dropped); a final newline ends the last line, it opens none.
std::optional<std::vector<std::string>> ReadAllLines(const std::string& _path);

// What a bounded read of a small file found. Only Ok carries the text; Missing is "no such name at all"
// (a dangling link is Unreadable: something is there that cannot be reached right now).
enum class ReadStatus { Ok, Missing, NotRegular, Unreadable };
struct SmallFile {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string reason; // why it could not be read, for the log
};
// Reads at most _maxBytes of a regular file (following links). A FIFO, device, socket or directory is
// never opened for reading, so nothing here can block.
SmallFile ReadSmallFile(const std::string& _path, size_t _maxBytes);
// Lines as ReadAllLines splits them.
std::vector<std::string> SplitLines(std::string_view _text);

// Every write replaces the file atomically: the data goes to a temporary file in the same directory,
// is synced, and is renamed over the old file, so a crash leaves either the old or the new content.
bool ReplaceFile(const std::string& _path, std::string_view _data, Access _access = Access::Default);
bool WriteAllBytes(const std::string& _path, std::span<const uint8_t> _bytes,
                   Access _access = Access::Default);
bool WriteAllText(const std::string& _path, std::string_view _text, Access _access = Access::Default);
// Each line followed by "\n".
bool WriteAllLines(const std::string& _path, const std::vector<std::string>& _lines,
                   Access _access = Access::Default);

// Moves a damaged file out of the way, next to itself, under a name no file has yet
// ("<name>.damaged-<UTC time>[-n]"); files named by the path plus each companion suffix (a database's
// "-wal", "-shm") move along under the new name plus the same suffix. Nothing is overwritten or deleted.
// Returns the new path of the file, or none when it could not be moved (the file then stays where it is).
std::optional<std::string> MoveAside(const std::string& _path,
                                     std::initializer_list<std::string_view> _companionSuffixes = {});

// A name next to the file that neither it nor any companion uses yet: "<path>.<_label>-<UTC time>[-n]".
std::optional<std::string> FreeAsideName(const std::string& _path, std::string_view _label,
                                         std::initializer_list<std::string_view> _companionSuffixes = {});

// "<data directory>/<_name>".
std::string DataPath(const std::string& _name);

} // namespace engine::platform::files
