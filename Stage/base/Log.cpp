/*
 * Turns printf-style calls into single lines and hands each to the installed sink or, without one,
 * to standard error. The threshold lives in a function-local static that is filled on first use,
 * from the environment or as info, and later replaced by setLevel. Writing does not test that
 * threshold; the caller does so beforehand. One mutex covers both replacing the sink and running
 * it, so lines from different threads do not interleave.
 */
#include "Stage/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace stage {
namespace {

// Matching is exact and case-sensitive; on failure `out` keeps its value, which is how a bad
// environment value leaves info in force.
bool parseLevel(const std::string& name, LogLevel& out) {
    static const std::pair<const char*, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info},  {"warning", LogLevel::Warning},
        {"error", LogLevel::Error}, {"none", LogLevel::None},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    return false;
}

// Worker threads log too (texture loading, sound preloading), so the sink is guarded.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& sink() {
    static Log::Sink instance;
    return instance;
}

}  // namespace

LogLevel& Log::current() {
    static LogLevel level = [] {
        LogLevel fromEnv = LogLevel::Info;
        const char* env = std::getenv("VANTOR_LOG");
        if (env && !parseLevel(env, fromEnv)) {
            // Said once, so a misspelt level does not leave the user wondering why nothing changed.
            std::fprintf(stderr, "VANTOR_LOG=%s is not a level (debug, info, warning, error, none); using info\n", env);
        }
        return fromEnv;
    }();
    return level;
}

LogLevel Log::level() { return current(); }

void Log::setLevel(LogLevel level) { current() = level; }

bool Log::setLevel(const std::string& name) {
    LogLevel parsed;
    if (!parseLevel(name, parsed)) return false;
    current() = parsed;
    return true;
}

std::string Log::vformat(const char* format, va_list args) {
    // Measuring consumes an argument list, so it runs on a copy and `args` stays usable for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed counts the terminator: "abc" measures 3, so the limit is 4 and the null
    // lands on the string's own.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void Log::write(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);

    // The sink runs with this non-recursive lock held, so it must not log or call setSink itself.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(level, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void Log::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

}  // namespace stage
