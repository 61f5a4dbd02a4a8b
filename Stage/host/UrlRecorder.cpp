#include "Stage/host/UrlRecorder.h"

#include "Stage/host/UrlOpener.h"

namespace stage {

UrlRecorder::UrlRecorder(bool result) : _result(result) {
    UrlOpener::instance().setHandler([this](const std::string& url) {
        _urls.push_back(url);
        return _result;
    });
}

UrlRecorder::~UrlRecorder() {
    UrlOpener::instance().setHandler({});
}

}  // namespace stage
