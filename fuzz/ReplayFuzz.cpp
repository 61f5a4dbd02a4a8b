// Replays: any bytes read into a header and steps or refused with a reason.
#include "app/Replay.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string message;
    const auto replay = Replay::read(std::string(asText(data, size)), message);
    if (!replay && message.empty()) __builtin_trap();
    return 0;
}
