#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stage {

/// The headless URL opener: opens nothing, keeps every URL it is handed and answers with a result
/// the test or the automation run chooses. Its `handler()` goes into a platform table; the
/// recorder must outlive the platform's installation. Main thread.
class UrlRecorder {
public:
    explicit UrlRecorder(bool result = true) : _result(result) {}
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    /// The opener's side: records the URL and answers the current result.
    std::function<bool(const std::string& url)> handler();

    /// What the next openings answer.
    void setResult(bool result) { _result = result; }
    /// Every URL the opener let through, oldest first.
    const std::vector<std::string>& urls() const { return _urls; }

private:
    bool _result;
    std::vector<std::string> _urls;
};

}  // namespace stage
