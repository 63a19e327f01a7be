/*
 * Sends each log line to standard error, an optional file and the registered sinks, in that order.
 * All of them live in one shared state object, and nothing here locks it, so callers on several
 * threads must synchronise themselves.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace engine {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    std::unique_ptr<std::ofstream> file;
};
LogState& State() {
    // Built on first use, so logging works even from another file's static initialisers.
    static LogState s;
    return s;
}
} // namespace

const char* Log::LevelName(LogLevel _level) {
    switch (_level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel _level, std::string_view _text) {
    auto& s = State();
    if (s.console) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(_level), int(_text.size()), _text.data());
    }
    if (s.file && *s.file) {
        *s.file << '[' << LevelName(_level) << "] " << _text << '\n';
        // Flushed per line so that the last messages survive a crash.
        s.file->flush();
    }
    // A sink may remove itself while it runs.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks)
        sink(_level, _text);
}

int Log::AddSink(Sink _sink) {
    auto& s = State();
    s.sinks[s.nextId] = std::move(_sink);
    // Ids count up from 1 and are not reused after removal.
    return s.nextId++;
}

void Log::RemoveSink(int _id) {
    State().sinks.erase(_id);
}

void Log::SetConsole(bool _on) {
    State().console = _on;
}

bool Log::OpenFile(const std::string& _path) {
    auto f = std::make_unique<std::ofstream>(_path, std::ios::app);
    if (!*f) return false;
    // Replaced only once the new file has opened; on failure the previous one stays in use.
    State().file = std::move(f);
    return true;
}

} // namespace engine
