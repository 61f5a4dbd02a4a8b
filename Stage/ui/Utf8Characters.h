#pragma once

#include <string>
#include <vector>

namespace stage {

/// UTF-8 text cut into the characters a reader sees: each a code point together with the
/// combining marks after it (Vietnamese tone marks may come as such). Lines break between these
/// and text fields count and delete them, so no character is ever cut in half.
class Utf8Characters {
public:
    /// The characters of `utf8`, in order. A broken byte sequence counts as characters of its
    /// own bytes, so nothing is lost.
    static std::vector<std::string> split(const std::string& utf8);
};

}  // namespace stage
