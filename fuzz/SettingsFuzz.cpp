// The settings record: any text under the record's key loads without harm and saves back as a
// record that loads to the same values.
#include <filesystem>

#include "Engine/User/UserInfo.h"
#include "Stage/io/KeyValueStore.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const std::string folder = world.folder() + "/settings";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    stage::KeyValueStore store(folder + "/store.json");
    store.setString(UserInfo::storageKey(), std::string(asText(data, size)));

    auto user = UserInfo::create(&store);
    user->setLocalData();
    const std::string saved = user->toJson();
    if (!user->saveUserData()) __builtin_trap();
    auto reloaded = UserInfo::create(&store);
    reloaded->setLocalData();
    if (reloaded->toJson() != saved) __builtin_trap();
    return 0;
}
