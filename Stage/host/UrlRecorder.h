#pragma once

#include <string>
#include <vector>

namespace stage {

/// The headless backend's URL opener: opens nothing, keeps every URL it is handed and answers
/// with a result the test or the automation run chooses. Installs itself as `UrlOpener`'s handler
/// for its lifetime and removes itself after. Main thread.
class UrlRecorder {
public:
    explicit UrlRecorder(bool result = true);
    ~UrlRecorder();
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    /// What the next openings answer.
    void setResult(bool result) { _result = result; }
    /// Every URL the opener let through, oldest first.
    const std::vector<std::string>& urls() const { return _urls; }

private:
    bool _result;
    std::vector<std::string> _urls;
};

}  // namespace stage
