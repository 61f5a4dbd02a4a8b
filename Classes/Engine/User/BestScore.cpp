#include "Engine/User/BestScore.h"

#include <charconv>
#include <string>

#include "Framework/Utils/GameLog.h"
#include "Stage/io/KeyValueStore.h"

int64_t BestScore::load(const stage::KeyValueStore& store) {
    const std::string text = store.getString(STORE_KEY);
    if (text.empty()) return 0;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        LOG_ERROR("stored best score \"%s\" is not a score; counting it as 0", text.c_str());
        return 0;
    }
    return value;
}

bool BestScore::submit(stage::KeyValueStore& store, int64_t score) {
    if (score <= load(store)) return false;
    store.setString(STORE_KEY, std::to_string(score));
    LOG_INFO("new best score %lld", static_cast<long long>(score));
    return true;
}
