#pragma once

#include <string>

#include "Stage/base/Log.h"

/// Writes the game's diagnostic lines through the engine log, with the local time, the bare source
/// file name, the line and the function in front of the printf-formatted message.
class GameLog {
public:
    GameLog() = delete;

    /// One line at `level`: "<time> [INFO] file:(line):function(): message" (or the [ERROR] form).
    /// Callers test `stage::Log::enabled(level)` first; the macros below do.
    static void write(stage::LogLevel level, const char* file, long line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 5, 6)));

    /// The stamp in front of every line: the local time as "[%d-%m-%Y %H-%M-%S]".
    /// `Utils::systime` is this.
    static std::string systime();
    /// The part of `path` after its last "/" or "\"; empty when there is none or the path ends with
    /// one, and for a null path. `Utils::fileName` is this.
    static std::string fileName(const char* path);
};

// The level is tested before anything is formatted or the time is read, so a filtered line costs
// one comparison and its arguments are not evaluated.
#define VANTOR_GAME_LOG(level, fmt, ...)                                                       \
    do {                                                                                       \
        if (::stage::Log::enabled(level))                                                      \
            ::GameLog::write(level, __FILE__, static_cast<long>(__LINE__), __func__,           \
                             fmt __VA_OPT__(, ) __VA_ARGS__);                                  \
    } while (0)

#define LOG_INFO(fmt, ...) VANTOR_GAME_LOG(::stage::LogLevel::Info, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOG_ERROR(fmt, ...) VANTOR_GAME_LOG(::stage::LogLevel::Error, fmt __VA_OPT__(, ) __VA_ARGS__)
