#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace stage {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

/// The engine log: one line per call, to standard error (or to a sink a test installs).
///
/// The level filter starts from the environment variable VANTOR_LOG ("debug", "info", "warning",
/// "error" or "none"; "info" when unset) and can be changed at run time. Use `STAGE_LOG`, which tests
/// the level before formatting, so a filtered line costs one comparison.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& line)>;

    static LogLevel level();
    static void setLevel(LogLevel level);
    /// Parses a level name as VANTOR_LOG takes it; false (and no change) for an unknown name.
    static bool setLevel(const std::string& name);
    static bool enabled(LogLevel level) { return level >= current(); }

    /// Formats with printf rules and writes one line (a trailing newline is added).
    static void write(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// The printf-formatted text of `format` and `args`, for callers that build a message first.
    static std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
    /// Routes lines to `sink` instead of standard error; an empty sink restores standard error.
    static void setSink(Sink sink);

private:
    static LogLevel& current();
};

}  // namespace stage

#define STAGE_LOG(level, ...)                                                     \
    do {                                                                          \
        if (::stage::Log::enabled(level)) ::stage::Log::write(level, __VA_ARGS__); \
    } while (0)
