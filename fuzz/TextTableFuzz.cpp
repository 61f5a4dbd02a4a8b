// The text tables: a table file of any bytes loads, and every key it defines looks up.
#include "Engine/Localization/LocalizedString.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::instance();
    world.write("Localized_fuzz", asText(data, size));
    LocalizedString::unload();
    LocalizedString::loadFile("Localized_fuzz");
    LocalizedString::loadText(std::string(asText(data, size)));
    for (const auto& [key, text] : LocalizedString::entries()) {
        if (LocalizedString::get(key) != text) __builtin_trap();
    }
    (void)LocalizedString::getLocalization("BTN_OK");
    LocalizedString::unload();
    return 0;
}
