// The store file: whatever is on disk under "store.json" loads, moves aside or stays put, and the
// store still reads and saves.
#include <filesystem>

#include "Stage/io/KeyValueStore.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    const std::string folder = world.folder() + "/store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/store.json";
    world.write("store/store.json", asText(data, size));

    stage::KeyValueStore store(path);
    (void)store.getString("user_data_vantor");
    store.setString("best_score_vantor", "42");
    stage::KeyValueStore again(path);
    if (again.getString("best_score_vantor") != "42") __builtin_trap();
    return 0;
}
