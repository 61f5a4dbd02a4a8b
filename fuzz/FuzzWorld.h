#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stage {
class Node;
}

/// What every fuzz target runs in: the real engine on the null platform, with pictures and text
/// decoded as the backends decode them, a running root node, and a private folder (made with
/// mkdtemp, removed at exit) that inputs are written to as files. One per process, made on first
/// use.
class FuzzWorld {
public:
    /// The line that separates the parts of an input made of several files (a skeleton and its
    /// atlas, for example). The seed corpora are built with it.
    static constexpr std::string_view PART_SEPARATOR = "\n#--next-file--#\n";

    static FuzzWorld& instance();

    /// The private folder, without a trailing '/'. It is also the first search path.
    const std::string& folder() const { return _folder; }
    /// Writes `bytes` to `name` in the private folder; the file's full path.
    std::string write(const std::string& name, std::string_view bytes) const;
    /// `input` cut at each `PART_SEPARATOR` into exactly `count` parts: the last keeps whatever
    /// follows, missing parts are empty.
    static std::vector<std::string_view> split(std::string_view input, size_t count);

    /// A node in the running scene for the target to hang what it plays under.
    stage::Node* root() const { return _root; }
    /// Runs `count` frames of 1/60 s.
    void stepFrames(int count);
    /// Takes everything off the root, empties the autorelease pool and the texture cache, so that
    /// one input leaves nothing for the next.
    void reset();

private:
    FuzzWorld();

    std::string _folder;
    stage::Node* _root = nullptr;
};

/// The input as text, without copying.
inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
