// The program's options: the input's NUL-separated words as a command line either give options
// to run with or an exit status with a message.
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"vantor"};
    std::string word;
    for (const char c : asText(data, size)) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    ProgramOptions options;
    std::ostringstream out, err;
    const auto status = ProgramOptions::parse(int(words.size()), argv.data(), options, out, err);
    if (status && *status == 2 && err.str().empty()) __builtin_trap();
    return 0;
}
