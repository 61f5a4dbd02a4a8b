/*
 * Turns each ads request into one info-level log line and holds no state between calls.
 */
#include "Stage/host/AdsLogger.h"

#include "Stage/base/Log.h"

namespace stage {

bool AdsLogger::start(const AdsSettings& settings) {
    // The line names the store alone; the key and the secret in `settings` must stay out of it.
    STAGE_LOG(LogLevel::Info, "ads: started for the store \"%s\"%s", settings.store.c_str(),
              settings.debug ? " in debug mode" : "");
    return true;
}

void AdsLogger::show(const std::string& placement) {
    STAGE_LOG(LogLevel::Info, "ads: show \"%s\"", placement.c_str());
}

void AdsLogger::hide(const std::string& placement) {
    STAGE_LOG(LogLevel::Info, "ads: hide \"%s\"", placement.c_str());
}

void AdsLogger::cache(const std::string& placement) {
    STAGE_LOG(LogLevel::Info, "ads: cache \"%s\"", placement.c_str());
}

}  // namespace stage
