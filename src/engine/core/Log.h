#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log: every line goes to each sink (stderr, a file, a test's capture).
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel _level, std::string_view _text);
    static void Info(std::string_view _text) { Write(LogLevel::Info, _text); }
    static void Warning(std::string_view _text) { Write(LogLevel::Warning, _text); }
    static void Error(std::string_view _text) { Write(LogLevel::Error, _text); }

    static int AddSink(Sink _sink);
    static void RemoveSink(int _id);
    // Writes to standard error unless turned off (tests capture instead).
    static void SetConsole(bool _on);
    static bool OpenFile(const std::string& _path);
    static const char* LevelName(LogLevel _level);
};

} // namespace engine
