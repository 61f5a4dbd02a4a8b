/*
 * Appends each ads request to one list in call order, so a test can check the sequence as well as
 * the placements.
 */
#include "Stage/host/AdsRecorder.h"

namespace stage {

bool AdsRecorder::start(const AdsSettings&) {
    // The settings are dropped, which keeps the key and the secret out of the record.
    _requests.push_back({Request::Kind::Start, {}});
    return true;
}

void AdsRecorder::show(const std::string& placement) {
    _requests.push_back({Request::Kind::Show, placement});
}

void AdsRecorder::hide(const std::string& placement) {
    _requests.push_back({Request::Kind::Hide, placement});
}

void AdsRecorder::cache(const std::string& placement) {
    _requests.push_back({Request::Kind::Cache, placement});
}

}  // namespace stage
