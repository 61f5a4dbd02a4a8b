#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Stage/base/Log.h"

/// Collects the engine log's lines while it lives and restores the level and the sink after.
///
/// Captures every level by default, whatever VANTOR_LOG says, so a test that expects a line sees it
/// even when the suite runs with VANTOR_LOG=none.
class LogCapture {
public:
    /// Captures at `captureLevel` and above (every line by default).
    explicit LogCapture(stage::LogLevel captureLevel = stage::LogLevel::Debug) : _savedLevel(stage::Log::level()) {
        stage::Log::setLevel(captureLevel);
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
    /// How many captured lines hold `text`.
    int countContaining(const std::string& text) const {
        return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    /// How many captured lines are at `level`.
    int countAt(stage::LogLevel level) const {
        return static_cast<int>(std::count(_levels.begin(), _levels.end(), level));
    }

private:
    stage::LogLevel _savedLevel;
    std::vector<std::string> _lines;
    std::vector<stage::LogLevel> _levels;
};
