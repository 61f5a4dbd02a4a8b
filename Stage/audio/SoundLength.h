#pragma once

#include <string>

namespace stage {

/// Checks that an MPEG audio file holds as many bytes as its first frame's "Xing" or "Info" tag
/// says the stream has (encoders write it; an ID3v2 tag in front is skipped). A sound cut short
/// still decodes, only shorter and without a word; this says why instead. Files without such a
/// tag, and other formats, pass: their decoder judges them. False, with `error` set to a short
/// reason, for a file cut short or one that cannot be read. Any thread.
bool checkSoundLength(const std::string& path, std::string& error);

}  // namespace stage
