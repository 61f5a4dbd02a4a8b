/*
 * Hands out a callable tied to its recorder by pointer, so `setResult` also affects handlers
 * already given out.
 */
#include "Stage/host/UrlRecorder.h"

namespace stage {

std::function<bool(const std::string& url)> UrlRecorder::handler() {
    return [this](const std::string& url) {
        _urls.push_back(url);
        return _result;
    };
}

}  // namespace stage
