/*
 * Reads, writes and moves files through POSIX calls and turns failures into log lines or result
 * values. The whole-file readers build on ReadAllText, and the writers all end in ReplaceFile,
 * which fills a temporary file, syncs it and renames it over the target. MoveAside takes a free
 * name from FreeAsideName and moves the file there with MoveNoReplace, trying again when the name
 * is taken meanwhile. Error texts come from errno, so they have to be fetched before another call
 * can change it.
 */
#include "engine/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine::platform::files {
namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

void LogFailure(std::string_view _what, const std::string& _path, const std::string& _reason) {
    Log::Error(std::string(_what) + " [" + _path + "] failed: " + _reason);
}

// "saves/a.txt" gives "saves", "/a.txt" gives "/", and a bare "a.txt" gives ".", so the result can
// be opened as a directory in each case.
std::string DirectoryOf(const std::string& _path) {
    auto slash = _path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return _path.substr(0, slash);
}

bool WriteFully(int _fd, std::string_view _data) {
    size_t done = 0;
    while (done < _data.size()) {
        // write may take just a part of the data, so each round goes on from what is done. An
        // interrupted call wrote nothing and is repeated.
        ssize_t n = ::write(_fd, _data.data() + done, _data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The rename is durable only once the directory entry itself is on disk.
void SyncDirectory(const std::string& _dir) {
    int fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the rename has succeeded and the new content is in place, so a directory that can't
    // be opened or synced doesn't turn the write into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A name counts as used when a companion of it exists, even without the main file: a leftover
// "-wal" beside a moved database would be taken for its own.
bool AnyExists(const std::string& _base, std::initializer_list<std::string_view> _suffixes) {
    if (Exists(_base)) return true;
    for (auto s : _suffixes) {
        if (Exists(_base + std::string(s))) return true;
    }
    return false;
}

// Moves without ever replacing an existing file: a hard link fails when the name is taken.
// Where links are not possible, a checked rename serves.
enum class MoveResult { Moved, Taken, Failed };
MoveResult MoveNoReplace(const std::string& _from, const std::string& _to) {
    if (::link(_from.c_str(), _to.c_str()) == 0) {
        ::unlink(_from.c_str());
        return MoveResult::Moved;
    }
    if (errno == EEXIST) return MoveResult::Taken;
    // Other errors may just mean that the file system has no hard links. rename would replace an
    // existing file without a word, so the name is looked at first.
    if (Exists(_to)) return MoveResult::Taken;
    if (::rename(_from.c_str(), _to.c_str()) == 0) return MoveResult::Moved;
    return MoveResult::Failed;
}

} // namespace

bool Exists(const std::string& _path) {
    // lstat looks at the name itself, so a dangling link exists here and its name isn't handed out
    // as free.
    struct stat st {};
    return ::lstat(_path.c_str(), &st) == 0;
}

bool CreateDirectory(const std::string& _path) {
    std::error_code ec;
    std::filesystem::create_directories(_path, ec);
    // The answer comes from this question and not from the creation, whose error it overwrites: a
    // directory that was there before is as good as a new one.
    if (std::filesystem::is_directory(_path, ec)) return true;
    LogFailure("create directory", _path, ec ? ec.message() : "not a directory");
    return false;
}

std::optional<std::string> ReadAllText(const std::string& _path) {
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogFailure("read", _path, ErrnoText());
        return std::nullopt;
    }
    std::string data;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            LogFailure("read", _path, ErrnoText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, size_t(n));
    }
    ::close(fd);
    return data;
}

std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& _path) {
    auto text = ReadAllText(_path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::vector<std::string> SplitLines(std::string_view _text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\n\nb\n" gives "a", "" and "b". Empty text gives no lines, and a last line without a
    // newline is still kept.
    while (start < _text.size()) {
        size_t end = _text.find('\n', start);
        if (end == std::string_view::npos) end = _text.size();
        std::string line(_text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadAllLines(const std::string& _path) {
    auto text = ReadAllText(_path);
    if (!text) return std::nullopt;
    return SplitLines(*text);
}

SmallFile ReadSmallFile(const std::string& _path, size_t _maxBytes) {
    SmallFile result;
    struct stat st {};
    if (::lstat(_path.c_str(), &st) != 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        result.reason = ErrnoText();
        return result;
    }
    // The name exists, as lstat has just shown. A failure here therefore lies with the link's
    // target or the way to it, and must not be reported as Missing: a caller could take that for a
    // file never written.
    if (::stat(_path.c_str(), &st) != 0) {
        result.status = ReadStatus::Unreadable;
        result.reason = "a link to nothing readable (" + ErrnoText() + ")";
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        result.reason = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
        return result;
    }
    // O_NONBLOCK: should the name be swapped for a FIFO after the check, the open still returns.
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.status = ReadStatus::Unreadable;
        result.reason = ErrnoText();
        return result;
    }
    // The checks above looked at a name, this one looks at what was opened, which may be another
    // file by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::NotRegular;
        result.reason = "not a regular file";
        return result;
    }
    char buf[4096];
    while (result.text.size() < _maxBytes) {
        // The request shrinks to what is left: with a limit of 5000, one full read of 4096 is
        // followed by one of at most 904. A longer file is cut at the limit and still gives Ok.
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, _maxBytes - result.text.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Unreadable;
            result.reason = ErrnoText();
            // Text read before the error is dropped, so that half a file isn't mistaken for its
            // content.
            result.text.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.text.append(buf, size_t(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

bool ReplaceFile(const std::string& _path, std::string_view _data, Access _access) {
    static unsigned counter = 0;
    // The umask still takes its bits from 0666: with 022 the file gets 0644.
    const mode_t mode = _access == Access::OwnerOnly ? 0600 : 0666;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, such as one left by a crashed process with the same id,
    // and the counter then gives the next. Other errors would come back with each name, so they
    // end the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = _path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        LogFailure("write", _path, ErrnoText());
        return false;
    }
    bool ok = WriteFully(fd, _data);
    // The umask cannot widen 0600, but an explicit mode makes the intent independent of it.
    if (ok && _access == Access::OwnerOnly) ok = ::fchmod(fd, 0600) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    // Saved now, because close and unlink can change errno.
    std::string reason = ok ? std::string() : ErrnoText();
    // close can report a write error too; it counts as a failure, but doesn't replace an earlier
    // reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = ErrnoText();
    }
    // Must come after the fsync: renamed earlier, the name could point to incomplete data after a
    // crash. Until this call the old file is untouched.
    if (ok && ::rename(temp.c_str(), _path.c_str()) != 0) {
        ok = false;
        reason = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        LogFailure("write", _path, reason);
        return false;
    }
    SyncDirectory(DirectoryOf(_path));
    return true;
}

bool WriteAllBytes(const std::string& _path, std::span<const uint8_t> _bytes, Access _access) {
    return ReplaceFile(_path, std::string_view(reinterpret_cast<const char*>(_bytes.data()), _bytes.size()),
                       _access);
}

bool WriteAllText(const std::string& _path, std::string_view _text, Access _access) {
    return ReplaceFile(_path, _text, _access);
}

bool WriteAllLines(const std::string& _path, const std::vector<std::string>& _lines, Access _access) {
    std::string text;
    for (const auto& line : _lines) {
        text += line;
        text += '\n';
    }
    return ReplaceFile(_path, text, _access);
}

std::optional<std::string> FreeAsideName(const std::string& _path, std::string_view _label,
                                         std::initializer_list<std::string_view> _companionSuffixes) {
    const std::string stem = _path + "." + std::string(_label) + "-" + UtcStamp();
    for (int n = 1; n < 10000; ++n) {
        // The first name has no number and the second ends in "-2", which serves several files set
        // aside within one second.
        std::string target = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (!AnyExists(target, _companionSuffixes)) return target;
    }
    LogFailure("move aside", _path, "no free name");
    return std::nullopt;
}

std::optional<std::string> MoveAside(const std::string& _path,
                                     std::initializer_list<std::string_view> _companionSuffixes) {
    if (!Exists(_path)) return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto target = FreeAsideName(_path, "damaged", _companionSuffixes);
        if (!target) return std::nullopt;
        auto result = MoveNoReplace(_path, *target);
        if (result == MoveResult::Taken) continue; // someone took the name in between
        if (result == MoveResult::Failed) {
            LogFailure("move aside", _path, ErrnoText());
            return std::nullopt;
        }
        // The main file has moved already, so a companion that can't follow is logged and the new
        // path is still returned.
        for (auto suffix : _companionSuffixes) {
            std::string from = _path + std::string(suffix);
            if (!Exists(from)) continue;
            if (MoveNoReplace(from, *target + std::string(suffix)) != MoveResult::Moved) {
                LogFailure("move aside", from, ErrnoText());
            }
        }
        Log::Warning("moved damaged file [" + _path + "] aside to [" + *target + "]");
        return target;
    }
    LogFailure("move aside", _path, "no free name");
    return std::nullopt;
}

std::string DataPath(const std::string& _name) {
    return DataDirectory() + "/" + _name;
}

} // namespace engine::platform::files
