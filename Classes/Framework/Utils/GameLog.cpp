#include "Framework/Utils/GameLog.h"

#include <cstdarg>
#include <string>

#include "Framework/Utils/Utils.h"

void GameLog::write(stage::LogLevel level, const char* file, long line, const char* function,
                    const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = stage::Log::vformat(format, args);
    va_end(args);

    const std::string time = Utils::systime();
    const std::string name = Utils::fileName(file);
    if (level >= stage::LogLevel::Error) {
        stage::Log::write(level, "%s [ERROR] %10s:(%ld):%15s(): %s", time.c_str(), name.c_str(), line,
                          function, message.c_str());
    } else {
        stage::Log::write(level, "%s [INFO] %1s:(%ld):%10s(): %s", time.c_str(), name.c_str(), line,
                          function, message.c_str());
    }
}
