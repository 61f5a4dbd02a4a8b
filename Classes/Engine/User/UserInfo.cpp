/*
 * Loads the player's settings from a JSON record in the key-value store and writes them back.
 * Loading overlays the record on the values the object already holds, so an absent or mistyped
 * member leaves its field alone. Text that does not parse to an object is copied to a side key
 * before a later save can replace it. Saving serialises the fields afresh, so members this code
 * does not know are dropped.
 */
#include "Engine/User/UserInfo.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Engine/GameFiles.h"
#include "Framework/Utils/GameLog.h"
#include "Framework/Utils/Utils.h"
#include "Stage/io/KeyValueStore.h"

std::unique_ptr<UserInfo> g_userInfo;

namespace {

// The stored text comes from outside the game: the iterative parser keeps a deeply nested text
// from exhausting the stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// Expects record to be an object, as FindMember requires. A missing member is passed over silently
// and keeps the field's value, while a wrong type is logged. IsInt refuses 1.0, true and
// 3000000000 alike.
void loadInt(const rapidjson::Value& record, const char* name, int& field) {
    const auto member = record.FindMember(name);
    if (member == record.MemberEnd()) return;
    if (!member->value.IsInt()) {
        LOG_ERROR("settings record: \"%s\" is not a 32-bit integer; kept %d", name, field);
        return;
    }
    field = member->value.GetInt();
}

void loadString(const rapidjson::Value& record, const char* name, std::string& field) {
    const auto member = record.FindMember(name);
    if (member == record.MemberEnd()) return;
    if (!member->value.IsString()) {
        LOG_ERROR("settings record: \"%s\" is not a string; kept \"%s\"", name, field.c_str());
        return;
    }
    // The explicit length keeps text after an embedded zero character, which a plain C string
    // would cut off.
    field.assign(member->value.GetString(), member->value.GetStringLength());
}

}  // namespace

std::string UserInfo::storageKey() {
    return "user_data_" + std::string(gameName);
}

std::unique_ptr<UserInfo> UserInfo::create(stage::KeyValueStore* store) {
    return std::unique_ptr<UserInfo>(new UserInfo(store));
}

stage::KeyValueStore& UserInfo::store() const {
    return _store ? *_store : stage::KeyValueStore::instance();
}

void UserInfo::setLocalData() {
    const std::string text = store().getString(storageKey(), "");
    if (text.empty()) return;
    // Checked before parsing, so an oversized text costs no parse; it is not set aside either.
    if (text.size() > MAX_RECORD_BYTES) {
        LOG_ERROR("settings record is %zu bytes, more than a record can be (%zu); started from the defaults",
                  text.size(), MAX_RECORD_BYTES);
        return;
    }

    rapidjson::Document record;
    record.Parse<kParseFlags>(text.c_str(), text.size());
    if (record.HasParseError()) {
        keepAside(text, rapidjson::GetParseError_En(record.GetParseError()));
        return;
    }
    // Valid JSON such as [] or 5 gets this far, and looking up members on it would break
    // rapidjson's precondition.
    if (!record.IsObject()) {
        keepAside(text, "not a JSON object");
        return;
    }
    loadInt(record, "enableMusic", enableMusic);
    loadInt(record, "enableSound", enableSound);
    loadInt(record, "enableVibrate", enableVibrate);
    loadInt(record, "languageGame", languageGame);
    loadString(record, "localDate", localDate);
    loadInt(record, "rateApp", rateApp);
}

void UserInfo::keepAside(const std::string& text, const char* reason) const {
    // As the store does with a broken file: never overwrite a record set aside earlier.
    const std::string first = storageKey() + ".corrupt";
    std::string aside = first;
    // Tries the plain .corrupt key first, then .corrupt.1, .corrupt.2 and so on until one is free.
    for (int n = 1; store().hasKey(aside); ++n) aside = first + "." + std::to_string(n);
    store().setString(aside, text);
    LOG_ERROR("settings record is unreadable (%s); kept it as \"%s\" and started from the defaults", reason,
              aside.c_str());
}

std::string UserInfo::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("enableMusic");
    writer.Int(enableMusic);
    writer.Key("enableSound");
    writer.Int(enableSound);
    writer.Key("enableVibrate");
    writer.Int(enableVibrate);
    writer.Key("languageGame");
    writer.Int(languageGame);
    writer.Key("rateApp");
    writer.Int(rateApp);
    writer.Key("localDate");
    writer.String(localDate.c_str(), static_cast<rapidjson::SizeType>(localDate.size()));
    writer.EndObject();
    std::string json(buffer.GetString(), buffer.GetSize());
    LOG_INFO("%s", json.c_str());
    return json;
}

bool UserInfo::saveUserData() {
    return store().setString(storageKey(), toJson());
}

// The date is set first because the save writes all the fields; any other unsaved setting change
// is stored along with it.
bool UserInfo::saveLocalDate() {
    localDate = Utils::saveLocalDate();
    return saveUserData();
}
