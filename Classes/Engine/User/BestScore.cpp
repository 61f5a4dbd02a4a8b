#include "Engine/User/BestScore.h"

#include <charconv>
#include <optional>
#include <string>

#include "Framework/Utils/GameLog.h"
#include "Stage/io/KeyValueStore.h"

namespace {

/// The score in `text`, or nothing when it is not decimal digits.
std::optional<int64_t> parseScore(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

int64_t BestScore::load(const stage::KeyValueStore& store) {
    const std::string text = store.getString(STORE_KEY);
    if (text.empty()) return 0;
    const std::optional<int64_t> value = parseScore(text);
    if (!value) {
        LOG_ERROR("stored best score \"%s\" is not a score; counting it as 0", text.c_str());
        return 0;
    }
    return *value;
}

bool BestScore::submit(stage::KeyValueStore& store, int64_t score) {
    if (score <= load(store)) return false;
    // Another game on the same data folder may have saved a higher best meanwhile: it stays.
    store.setMergeRule(STORE_KEY, [](const std::string& onDisk, const std::string& ours) {
        const std::optional<int64_t> theirs = parseScore(onDisk);
        return theirs && *theirs > parseScore(ours).value_or(0) ? onDisk : ours;
    });
    store.setString(STORE_KEY, std::to_string(score));
    if (load(store) > score) return false;
    LOG_INFO("new best score %lld", static_cast<long long>(score));
    return true;
}
