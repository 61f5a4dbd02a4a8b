#pragma once

#include <string>
#include <vector>

#include "Stage/base/Log.h"

/// Collects the engine log's lines while it lives and restores the level and the sink after.
class LogCapture {
public:
    LogCapture() : _savedLevel(stage::Log::level()) {
        stage::Log::setSink([this](stage::LogLevel level, const std::string& line) {
            _levels.push_back(level);
            _lines.push_back(line);
        });
    }
    ~LogCapture() {
        stage::Log::setSink({});
        stage::Log::setLevel(_savedLevel);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    const std::vector<stage::LogLevel>& levels() const { return _levels; }

private:
    stage::LogLevel _savedLevel;
    std::vector<std::string> _lines;
    std::vector<stage::LogLevel> _levels;
};
