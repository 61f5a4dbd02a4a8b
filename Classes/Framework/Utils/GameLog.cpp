/*
 * Formats one log line and hands it to the engine log: the caller's printf arguments become a
 * finished message first, then the time stamp, bare file name, line and function go in front of
 * it.
 */
#include "Framework/Utils/GameLog.h"

#include <cstdarg>
#include <ctime>
#include <string>

void GameLog::write(stage::LogLevel level, const char* file, long line, const char* function,
                    const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The caller's format is expanded here and the result is passed on as a "%s" argument, so a
    // percent sign inside the finished message is not read as a conversion again.
    const std::string message = stage::Log::vformat(format, args);
    va_end(args);

    const std::string time = systime();
    const std::string name = fileName(file);
    if (level >= stage::LogLevel::Error) {
        stage::Log::write(level, "%s [ERROR] %10s:(%ld):%15s(): %s", time.c_str(), name.c_str(), line,
                          function, message.c_str());
    } else {
        stage::Log::write(level, "%s [INFO] %1s:(%ld):%10s(): %s", time.c_str(), name.c_str(), line,
                          function, message.c_str());
    }
}

std::string GameLog::systime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[80];
    const size_t length = std::strftime(buffer, sizeof buffer, "[%d-%m-%Y %H-%M-%S]", &local);
    return std::string(buffer, length);
}

std::string GameLog::fileName(const char* path) {
    if (!path) return {};
    const std::string text(path);
    const size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    return text.substr(separator + 1);
}
