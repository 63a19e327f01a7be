/*
 * Gives tests scoped helpers that clean up after themselves: one owns a temporary directory, the
 * other gathers log lines through a sink. Both take hold in the constructor and let go in the
 * destructor, so declaration order decides what is covered.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace test {

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "escape-test-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer. On failure
        // the path stays empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time, perhaps while the other is still in
    // use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view _name) const { return path_ + "/" + std::string(_name); }
    // Names of the entries directly inside, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so sorting makes the result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

// The log lines written while it lives ("level: text"), with the console silenced.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::SetConsole(false);
        // The sink holds this object's address, so the object must stay in place until the
        // destructor removes the sink.
        sink_ = engine::Log::AddSink([this](engine::LogLevel _l, std::string_view _t) {
            lines.push_back(std::string(engine::Log::LevelName(_l)) + ": " + std::string(_t));
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(sink_); }
    // Counts matching lines, not matches: a line that holds the text twice counts once.
    size_t Count(std::string_view _part) const {
        size_t n = 0;
        for (auto& l : lines)
            n += l.find(_part) != std::string::npos;
        return n;
    }
    bool Has(std::string_view _part) const { return Count(_part) > 0; }

    std::vector<std::string> lines;

  private:
    int sink_ = 0;
};

} // namespace test
