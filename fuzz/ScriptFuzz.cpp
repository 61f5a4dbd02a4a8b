// The automation scripts: any bytes read into steps or stop at a line with a reason.
#include <sstream>

#include "app/ScriptReader.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in{std::string(asText(data, size))};
    ScriptError error;
    const auto steps = ScriptReader::read(in, error);
    if (!steps && error.message.empty()) __builtin_trap();
    return 0;
}
